#include "ui/qt/QtRichText.h"

#include <QRegularExpression>

namespace ui::qt {

namespace {

// Escapes text for Qt's rich text, carrying across runs whether the last character written was
// a space or a line break, so that runs of spaces and leading spaces keep their width.
class HtmlWriter {
public:
    void Text(std::wstring_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            switch (c) {
                case L'&':
                    html_ += L"&amp;";
                    break;
                case L'<':
                    html_ += L"&lt;";
                    break;
                case L'>':
                    html_ += L"&gt;";
                    break;
                case L'"':
                    html_ += L"&quot;";
                    break;
                case L'\r':
                    if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
                    [[fallthrough]];
                case L'\n':
                    html_ += L"<br>";
                    afterSpaceOrBreak_ = true;
                    continue;
                case L' ':
                    html_ += afterSpaceOrBreak_ ? L"&nbsp;" : L" ";
                    afterSpaceOrBreak_ = true;
                    continue;
                default:
                    html_ += c;
                    break;
            }
            afterSpaceOrBreak_ = false;
        }
    }
    void Markup(const std::wstring& markup) { html_ += markup; }
    const std::wstring& Html() const { return html_; }

private:
    std::wstring html_;
    bool afterSpaceOrBreak_ = true;
};

}  // namespace

RichText ToRichText(const LinkText& text) {
    RichText rich;
    HtmlWriter writer;
    const std::wstring_view plain = text.plainText;
    std::size_t done = 0;
    for (std::size_t i = 0; i < text.links.size() && i < text.linkStarts.size(); ++i) {
        const std::size_t start = std::min(text.linkStarts[i], plain.size());
        if (start < done) continue;
        writer.Text(plain.substr(done, start - done));
        writer.Markup(L"<a href=\"" + std::to_wstring(rich.urls.size()) + L"\">");
        writer.Text(plain.substr(start, text.links[i].text.size()));
        writer.Markup(L"</a>");
        rich.urls.push_back(text.links[i].url);
        done = std::min(start + text.links[i].text.size(), plain.size());
    }
    writer.Text(plain.substr(done));
    rich.html = QString::fromStdWString(writer.Html());
    return rich;
}

RichText LinkMarkupToRichText(const std::wstring& markup) {
    return ToRichText(ParseLinkMarkup(markup));
}

std::wstring UrlOfHref(const std::vector<std::wstring>& urls, const QString& href) {
    bool isNumber = false;
    const qlonglong index = href.toLongLong(&isNumber);
    if (!isNumber || index < 0 || static_cast<std::size_t>(index) >= urls.size()) return {};
    return urls[static_cast<std::size_t>(index)];
}

LinkText DetectUrls(const std::wstring& text) {
    static const QRegularExpression url(
        QStringLiteral(R"((?<![\w@.])((?:https?|ftp|file)://|mailto:|www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QString trailing = QStringLiteral(".,;:!?'\")]}");

    LinkText detected;
    detected.plainText = text;
    // Positions count UTF-16 units in Qt and characters in the text: convert through prefixes.
    const QString subject = QString::fromStdWString(text);
    for (QRegularExpressionMatchIterator it = url.globalMatch(subject); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString found = match.captured();
        while (!found.isEmpty() && trailing.contains(found.back())) found.chop(1);
        // A scheme or "www." with nothing after it is no address.
        if (found.size() <= match.capturedLength(1)) continue;
        const std::wstring address = found.toStdWString();
        detected.linkStarts.push_back(subject.left(match.capturedStart()).toStdWString().size());
        detected.links.push_back({address, address});
    }
    return detected;
}

}  // namespace ui::qt
