#include "ui/win32/FontCoverage.h"

#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/TextCodec.h"
#include "ui/LinkMarkup.h"
#include "ui/win32/Win32Handles.h"

namespace ui::win32 {
namespace {

std::wstring WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

// The family of the font file the system chose for what is selected into `dc`: a substitute
// keeps the name asked for in GetTextFace, this tells what draws it.
std::wstring RealFamily(HDC dc) {
    const UINT size = ::GetOutlineTextMetricsW(dc, 0, nullptr);
    if (size < sizeof(OUTLINETEXTMETRICW)) return {};
    std::vector<std::uint8_t> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    if (::GetOutlineTextMetricsW(dc, size, metrics) == 0) return {};
    const auto offset = reinterpret_cast<std::uintptr_t>(metrics->otmpFamilyName);
    if (offset == 0 || offset >= size) return {};
    return reinterpret_cast<const wchar_t*>(buffer.data() + offset);
}

// Checks `text` as drawn in `font` (null: the system font) and adds what is wrong, each
// prefixed with `what`.
void CheckText(HDC dc, const std::string& what, HFONT font, const std::wstring& text,
               std::vector<std::string>& problems) {
    const SelectedObject selected(
        dc, font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    wchar_t realized[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, realized);
    if (realized[0] == L'\0') {
        problems.push_back(what + ": its font resolved to no face");
        return;
    }
    std::string face = platform::EncodeUtf8(realized);
    const std::wstring family = RealFamily(dc);
    if (!family.empty() && family != realized) face += " (" + platform::EncodeUtf8(family) + ")";
    std::vector<WORD> glyphs(text.size());
    if (text.empty() ||
        ::GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                           GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
        return;
    }
    std::set<wchar_t> reported;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Line breaks and tabs are layout, not glyphs.
        if (glyphs[i] != 0xFFFF || text[i] < L' ' || !reported.insert(text[i]).second) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(text[i]));
        problems.push_back(what + ": font '" + face + "' has no glyph for " + code);
    }
}

struct Search {
    HWND window;
    HDC dc;
    std::vector<std::string>* problems;
};

// Shown once the window is: the control and every window between it and `window` are visible
// by their own style.
bool VisibleWithin(HWND control, HWND window) {
    for (HWND w = control; w != nullptr && w != window; w = ::GetParent(w)) {
        if ((::GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) == 0) return false;
    }
    return true;
}

BOOL CALLBACK CheckControl(HWND control, LPARAM search) {
    const auto& [window, dc, problems] = *reinterpret_cast<const Search*>(search);
    if (!VisibleWithin(control, window)) return TRUE;
    const std::wstring windowClass = ClassOf(control);
    // A page's own window text is no caption: it is never drawn.
    if (windowClass == L"#32770") return TRUE;
    std::wstring text = WindowText(control);
    if (windowClass == WC_LINK) text = ParseLinkMarkup(text).plainText;
    if (windowClass == L"ComboBox") {
        // The list's items show when it opens.
        const LRESULT count = ::SendMessageW(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length =
                ::SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            std::wstring item(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
            const LRESULT copied = ::SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                                  reinterpret_cast<LPARAM>(item.data()));
            item.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
            text += item;
        }
    }
    if (text.empty()) return TRUE;
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    CheckText(dc, "control " + std::to_string(::GetDlgCtrlID(control)), font, text, *problems);
    return TRUE;
}

}  // namespace

std::vector<std::string> FindFontProblems(HWND window) {
    std::vector<std::string> problems;
    const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (window == nullptr || !dc) return problems;

    const std::wstring title = WindowText(window);
    if (!title.empty()) {
        // The caption is drawn in the system's caption font, not the dialog's.
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
            const UniqueFont caption(::CreateFontIndirectW(&metrics.lfCaptionFont));
            CheckText(dc.get(), "title", caption.get(), title, problems);
        }
    }
    Search search{window, dc.get(), &problems};
    ::EnumChildWindows(window, &CheckControl, reinterpret_cast<LPARAM>(&search));
    return problems;
}

}  // namespace ui::win32
