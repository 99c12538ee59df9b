/*
 * Reads the user's link settings file into a process-wide record of three https addresses and two
 * companion programs with their arguments. ParseLinkSettings works line by line; each line is a
 * list of double-quoted items whose first item names the setting. A line it cannot read, or a
 * value it refuses, adds a problem text and leaves earlier settings as they are. The encoding is
 * settled once for the whole file: UTF-8 if every byte decodes as UTF-8, else each item is decoded
 * as GB18030. LoadLinkSettings replaces the whole record, so a missing file leaves it empty.
 */
#include "model/link_settings.h"

#include <QStringDecoder>
#include <QUrl>

#include "model/process_state.h"
#include "model/score_file_items.h"
#include "platform/file_places.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

constexpr std::size_t MaxFileBytes = 64 * 1024;
constexpr std::size_t MaxArguments = 64;

// An empty value is ignored without a problem; a value that is not an https address is reported
// and leaves the field as it was. A later line with the same name overrides an earlier one.
void takeAddress(std::string& into, const std::string& name, const std::string& value,
                 std::vector<std::string>& problems)
{
    if (value.empty())
        return;
    if (!IsHttpsAddress(value)) {
        problems.push_back(name + "：只接受 https 地址，已忽略 " + value);
        return;
    }
    into = value;
}

// A file written with a UTF-8 editor is taken as UTF-8; any other as GB18030.
bool isUtf8(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result is taken.
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

// What a file over the size cap gives: nothing but the problem.
LinkSettings tooLargeLinkSettings()
{
    LinkSettings s;
    s.problems.push_back(std::string(LinkSettingsFileName) + " 太大，未读取。");
    return s;
}

}  // namespace

bool IsHttpsAddress(std::string_view address)
{
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    // A strict parse is required with the https scheme and a non-empty host, and any user info is
    // refused, so an address with a user name before the host is rejected.
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty() && url.userInfo().isEmpty();
}

LinkSettings ParseLinkSettings(std::string_view bytes)
{
    // The size is checked before any parsing, so an oversized file gives only the problem and no
    // settings.
    if (bytes.size() > MaxFileBytes)
        return tooLargeLinkSettings();
    LinkSettings s;
    const bool utf8 = isUtf8(bytes);
    int lineNumber = 0;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Lines split on '\n' alone; the last line needs no newline.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        ++lineNumber;
        // A trailing '\r' is dropped so that CRLF files read the same as LF files.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines whose first non-space, non-tab character is '#' or ';' are
        // skipped.
        if (first == std::string_view::npos || line[first] == '#' || line[first] == ';')
            continue;
        std::vector<std::string> items;
        try {
            ItemReader reader(line);
            // Reading stops once 66 items are held (name, value and 64 arguments), so a long line
            // cannot grow the list further.
            while (!reader.atEnd() && items.size() <= MaxArguments + 1) {
                Item item = reader.next();
                if (!item.quoted)
                    reader.fail("每一项都要放在双引号中");
                std::optional<std::string> text = utf8 ? std::optional<std::string>(std::string(item.text))
                                                       : decodeGb18030(item.text);
                if (!text)
                    reader.fail("文字无法解码");
                items.push_back(*text);
            }
        } catch (const ItemError&) {
            s.problems.push_back("第 " + std::to_string(lineNumber) + " 行无法读取。");
            continue;
        }
        if (items.empty())
            continue;
        const std::string& name = items[0];
        // A missing value becomes empty, which the address names ignore silently and the program
        // names reject.
        const std::string value = items.size() > 1 ? items[1] : std::string();
        if (name == "tips") {
            takeAddress(s.tipsAddress, name, value, s.problems);
        } else if (name == "site") {
            takeAddress(s.siteAddress, name, value, s.problems);
        } else if (name == "site2") {
            takeAddress(s.secondSiteAddress, name, value, s.problems);
        } else if (name == "staff" || name == "piano") {
            CompanionProgram& p = name == "staff" ? s.staffProgram : s.pianoProgram;
            // A program path must be absolute; its arguments are all items after the path.
            if (value.empty() || value.front() != '/') {
                s.problems.push_back(name + "：程序要写完整路径（以 / 开头）。");
                continue;
            }
            p.path = value;
            p.arguments.assign(items.begin() + 2, items.end());
            if (p.arguments.size() > MaxArguments)
                p.arguments.resize(MaxArguments);
        } else {
            s.problems.push_back("第 " + std::to_string(lineNumber) + " 行：不认识的名称 " + name);
        }
    }
    return s;
}

LinkSettings& linkSettings()
{
    return processState<LinkSettings>();
}

void LoadLinkSettings()
{
    FileReadFault fault = FileReadFault::none;
    // The cap is passed to the reader too, so a file over it is reported through the fault instead
    // of being read.
    std::optional<std::string> bytes = readUserDataFile(LinkSettingsFileName, MaxFileBytes, &fault);
    if (bytes)
        linkSettings() = ParseLinkSettings(*bytes);
    else if (fault == FileReadFault::tooLarge)
        linkSettings() = tooLargeLinkSettings();
    else
        linkSettings() = LinkSettings{};
}

}  // namespace sonorel
