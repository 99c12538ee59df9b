#pragma once
// The web items of the help and file menus: the page each opens, resolved
// against the site addresses of links.ini, and whether it is shown and
// usable. An item is enabled when its address is set; the items designed
// hidden are shown only when their address is set.

#include <span>
#include <string>

#include "model/link_settings.h"

namespace sonorel {

struct WebItem {
    const char* item;     // menu item name
    const char* caption;
    const char* path;     // page below the site's base address ("" = the base itself)
    bool secondSite;      // the second site's root instead
    bool designShown;     // shown even while its address is unset
};

std::span<const WebItem> webItems();
const WebItem* findWebItem(const std::string& item);

struct WebItemState {
    bool shown = false;
    bool enabled = false;
    std::string address;  // empty while unset
};

WebItemState webItemState(const LinkSettings& settings, const WebItem& item);

}  // namespace sonorel
