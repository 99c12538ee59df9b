/*
 * Keeps the fixed table of web menu items and derives each item's address, enabled and shown state
 * from the site addresses. Only a base that passes IsHttpsAddress yields an address; any other
 * leaves it empty, so the item is disabled and shown only if designShown.
 */
#include "model/web_links.h"

#include <QUrl>

namespace sonorel {
namespace {

constexpr WebItem items[] = {
    {"fwzyy", "访问主页", "", false, true},
    {"fwzy", "备用主页", "", true, false},
    {"yyjlts", "音乐创作聊天", "chat.htm", false, false},
    {"yyjlt", "音乐家社区", "luntan1.htm", false, false},
    {"cxzlt", "软件使用论坛", "luntan2.htm", false, false},
    {"xzxb", "下载新版", "xzxb.htm", false, false},
    {"xzyq", "下载乐曲", "download.htm", false, true},
    {"sczp", "上传作品", "upload.htm", false, true},
};

}  // namespace

std::span<const WebItem> webItems()
{
    return items;
}

const WebItem* findWebItem(const std::string& item)
{
    for (const WebItem& w : items)
        if (item == w.item)
            return &w;
    return nullptr;
}

WebItemState webItemState(const LinkSettings& settings, const WebItem& item)
{
    WebItemState state;
    const std::string& base = item.secondSite ? settings.secondSiteAddress : settings.siteAddress;
    if (IsHttpsAddress(base)) {
        QUrl url(QString::fromStdString(base));
        if (item.secondSite) {
            // A second-site item opens the site's root, whatever path, query or fragment the
            // setting held.
            url.setPath("/");
            url.setQuery(QString());
            url.setFragment(QString());
        } else if (*item.path) {
            // The base names a folder: its pages lie below it.
            QString path = url.path();
            if (!path.endsWith('/'))
                url.setPath(path + '/');
            url = url.resolved(QUrl(QString::fromUtf8(item.path)));
        }
        state.address = url.toString(QUrl::FullyEncoded).toStdString();
    }
    state.enabled = !state.address.empty();
    state.shown = item.designShown || state.enabled;
    return state;
}

}  // namespace sonorel
