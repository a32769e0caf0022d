#ifdef _WIN32
// The system headers first: Win32Headers.h takes back the macros that would rename the ui::
// operations.
#include "ui/win32/Win32Headers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/ResourceImage.h"
#include "platform/TextCodec.h"
#include "ui/Messages.h"
#include "ui/win32/DialogTemplateBuilder.h"
#include "ui/win32/GdiplusImage.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32Dialog.h"
#include "ui/win32/Win32Handles.h"

namespace {

using ui::ControlKind;
using ui::win32::Win32Dialog;

// -- A window with one control of every kind

enum : int {
    kStatic = 10,
    kCentred = 11,
    kEtched = 12,
    kFrame = 13,
    kPush = 14,
    kDefault = 15,
    kCombo = 16,
    kCheck = 17,
    kRadioOne = 18,
    kRadioTwo = 19,
    kProgress = 20,
    kLink = 21,
    kRich = 22,
    kLinkButton = 23,
    kPicture = 24,
    kHidden = 25,
    kBand = 26,
};

const std::wstring kLinkMarkup =
    L"See <a href=\"https://example.com/a\">the first</a> or "
    L"<a href=\"https://example.com/b\">the second</a>.";

ui::DialogTemplate EveryKindTemplate(int pointSize = ui::kDialogFontPointSize) {
    ui::DialogTemplate t;
    t.id = 100;
    t.width = 230;
    t.height = 240;
    t.frame = ui::DialogFrame::Popup;
    t.title = L"Every kind \x2014 test";
    t.fontPointSize = pointSize;
    t.controls = {
        {kStatic, ControlKind::Static, {7, 7, 120, 10}, ui::kStyleNone, L"Static & text"},
        {kCentred,
         ControlKind::Static,
         {7, 18, 120, 12},
         ui::kStyleCentre | ui::kStyleCentreVertically,
         L"Centred"},
        {kEtched, ControlKind::EtchedLine, {7, 32, 210, 1}, ui::kStyleNone, L""},
        {kFrame, ControlKind::GreyFrame, {7, 34, 210, 40}, ui::kStyleNone, L""},
        {kPush, ControlKind::PushButton, {7, 80, 50, 14}, ui::kStyleTabStop, L"Push"},
        {kDefault, ControlKind::DefaultPushButton, {60, 80, 50, 14}, ui::kStyleTabStop, L"Default"},
        {kCombo, ControlKind::ComboBox, {7, 98, 80, 60}, ui::kStyleVerticalScroll, L""},
        {kCheck, ControlKind::CheckBox, {100, 98, 80, 10}, ui::kStyleCentreVertically, L"Check"},
        {kRadioOne, ControlKind::RadioButton, {7, 114, 50, 10}, ui::kStyleGroup, L"One"},
        {kRadioTwo, ControlKind::RadioButton, {60, 114, 50, 10}, ui::kStyleNone, L"Two"},
        {kProgress, ControlKind::ProgressBar, {7, 128, 100, 10}, ui::kStyleNone, L""},
        {kLink, ControlKind::SysLink, {7, 142, 215, 10}, ui::kStyleNone, kLinkMarkup},
        {kRich,
         ControlKind::RichEdit,
         {7, 156, 215, 40},
         ui::kStyleMultiLine | ui::kStyleReadOnly | ui::kStyleVerticalScroll | ui::kStyleBorder |
             ui::kStyleAutoUrlDetect,
         L""},
        {kLinkButton, ControlKind::LinkButton, {7, 200, 60, 10}, ui::kStyleTabStop, L"Privacy"},
        {kPicture, ControlKind::ImageStatic, {180, 7, 40, 20}, ui::kStyleNone, L""},
        {kHidden,
         ControlKind::Static,
         {130, 7, 40, 10},
         ui::kStyleHidden | ui::kStyleDisabled,
         L"Hidden"},
        {kBand, ControlKind::Static, {0, 214, 230, 26}, ui::kStyleNone, L""},
    };
    return t;
}

// -- Handlers that write down what reaches them, in order

std::string Utf8(const std::wstring& text) {
    return platform::EncodeUtf8(text);
}

class RecordingHandler : public ui::DialogHandler {
public:
    void OnInitDialog(ui::Dialog& dialog) override {
        this->dialog = &dialog;
        Note("init");
    }
    void OnCommand(int id, unsigned code) override {
        Note("command " + std::to_string(id) + " " + std::to_string(code));
    }
    void OnNotify(int id, int code, const std::wstring& url) override {
        Note("notify " + std::to_string(id) + " " + std::to_string(code) + " " + Utf8(url));
    }
    void OnTimer(std::uintptr_t timerId) override { Note("timer " + std::to_string(timerId)); }
    void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        Note("message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
             std::to_string(lParam));
    }
    void OnSysCommand(unsigned command) override { Note("sys " + std::to_string(command)); }
    ui::CloseAction OnClose() override {
        Note("close");
        return closeActions.empty() ? ui::CloseAction::Close : Next(closeActions);
    }
    std::optional<ui::ControlColours> OnControlColour(int id) override {
        if (id == kBand) return ui::ControlColours{kAccent, true};
        return std::nullopt;
    }

    // The notifications after the window was made.
    std::vector<std::string> Since() const {
        const bool init = !events.empty() && events.front() == "init";
        return {events.begin() + (init ? 1 : 0), events.end()};
    }

    static constexpr ui::Colour kAccent{2, 119, 189};
    ui::Dialog* dialog = nullptr;
    std::vector<std::string> events;
    std::vector<ui::CloseAction> closeActions;

protected:
    virtual void Note(const std::string& event) { events.push_back(event); }

private:
    static ui::CloseAction Next(std::vector<ui::CloseAction>& actions) {
        const ui::CloseAction action = actions.front();
        actions.erase(actions.begin());
        return action;
    }
};

// Ends the modal loop after `timeoutMs` whatever happens, so a test that waits in vain fails
// instead of hanging.
class ModalHandler : public RecordingHandler {
public:
    static constexpr std::uintptr_t kTimeoutTimer = 0x7001;
    static constexpr int kTimedOut = -100;

    void OnInitDialog(ui::Dialog& dialog) override {
        RecordingHandler::OnInitDialog(dialog);
        dialog.SetTimer(kTimeoutTimer, 10000);
        if (onInit) onInit(dialog);
    }
    void OnTimer(std::uintptr_t timerId) override {
        if (timerId == kTimeoutTimer) {
            dialog->EndDialog(kTimedOut);
            return;
        }
        RecordingHandler::OnTimer(timerId);
        if (onTimer) onTimer(timerId);
    }
    void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        RecordingHandler::OnMessage(message, wParam, lParam);
        if (onMessage) onMessage(message, wParam, lParam);
    }
    void OnCommand(int id, unsigned code) override {
        RecordingHandler::OnCommand(id, code);
        if (onCommand) onCommand(id, code);
    }

    std::function<void(ui::Dialog&)> onInit;
    std::function<void(std::uintptr_t)> onTimer;
    std::function<void(unsigned, std::uintptr_t, std::intptr_t)> onMessage;
    std::function<void(int, unsigned)> onCommand;
};

// Handles this thread's messages for `duration`, as a loop between two modal ones would.
void Pump(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

class Win32BackendTest : public testing::Test {
protected:
    static void SetUpTestSuite() { backend_ = ui::win32::MakeWin32Backend(); }
    static void TearDownTestSuite() { backend_.reset(); }

    ui::Backend& Backend() { return *backend_; }

    std::unique_ptr<ui::Dialog> Make(const ui::DialogTemplate& t, ui::DialogHandler& handler) {
        return Backend().CreateDialog(t, handler);
    }

    static Win32Dialog& Native(ui::Dialog& dialog) { return dynamic_cast<Win32Dialog&>(dialog); }

    // Shown and in front, as a user would have it before clicking.
    static void ShowInFront(ui::Dialog& dialog) {
        dialog.Show(true);
        dialog.Focus();
        ::UpdateWindow(Native(dialog).Window());
    }

private:
    static inline std::unique_ptr<ui::Backend> backend_;
};

// -- The in-memory dialog resource, read back by its documented layout

class ResourceReader {
public:
    explicit ResourceReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint16_t Word() {
        if (at_ + 2 > bytes_.size()) throw std::out_of_range("resource ends early");
        const auto value = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return value;
    }
    std::uint32_t Dword() {
        const std::uint32_t low = Word();
        return low | (static_cast<std::uint32_t>(Word()) << 16);
    }
    int Short() { return static_cast<std::int16_t>(Word()); }
    std::uint8_t Byte() {
        if (at_ >= bytes_.size()) throw std::out_of_range("resource ends early");
        return bytes_[at_++];
    }
    std::wstring String() {
        std::wstring text;
        for (std::uint16_t c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    // A class or menu: 0xFFFF and an ordinal, or a string.
    ui::win32::DialogItemClass NameOrOrdinal() {
        const std::size_t start = at_;
        if (Word() == 0xFFFF) return {Word(), L""};
        at_ = start;
        return {0, String()};
    }
    void AlignToDword() { at_ = (at_ + 3) & ~std::size_t{3}; }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

struct ParsedItem {
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    ui::Rect rect;
    std::uint32_t id = 0;
    ui::win32::DialogItemClass windowClass;
    std::wstring text;
    std::uint16_t extraCount = 0;
};

struct ParsedDialog {
    std::uint16_t version = 0;
    std::uint16_t signature = 0;
    std::uint32_t style = 0;
    ui::Rect rect;
    ui::win32::DialogItemClass menu;
    ui::win32::DialogItemClass windowClass;
    std::wstring title;
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 0;
    std::wstring face;
    std::vector<ParsedItem> items;
};

ParsedDialog Parse(const std::vector<std::uint8_t>& bytes) {
    ResourceReader in(bytes);
    ParsedDialog d;
    d.version = in.Word();
    d.signature = in.Word();
    in.Dword();  // helpID
    in.Dword();  // exStyle
    d.style = in.Dword();
    const std::uint16_t count = in.Word();
    d.rect = {in.Short(), in.Short(), in.Short(), in.Short()};
    d.menu = in.NameOrOrdinal();
    d.windowClass = in.NameOrOrdinal();
    d.title = in.String();
    d.pointSize = in.Word();
    d.weight = in.Word();
    d.italic = in.Byte();
    d.charset = in.Byte();
    d.face = in.String();
    for (std::uint16_t i = 0; i < count; ++i) {
        in.AlignToDword();
        ParsedItem item;
        in.Dword();  // helpID
        item.exStyle = in.Dword();
        item.style = in.Dword();
        item.rect = {in.Short(), in.Short(), in.Short(), in.Short()};
        item.id = in.Dword();
        item.windowClass = in.NameOrOrdinal();
        const ui::win32::DialogItemClass title = in.NameOrOrdinal();
        item.text = title.name;
        item.extraCount = in.Word();
        d.items.push_back(item);
    }
    if (!in.AtEnd()) throw std::length_error("bytes after the last item");
    return d;
}

TEST(DialogTemplateBuilderTest, HeaderCarriesFrameTitleAndFontRecord) {
    struct Case {
        ui::DialogFrame frame;
        std::uint32_t style;
    };
    const std::uint32_t font = DS_SETFONT | DS_FIXEDSYS;
    for (const Case& c : {
             Case{ui::DialogFrame::Popup, font | WS_POPUP | WS_CAPTION | WS_SYSMENU |
                                              WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER},
             Case{ui::DialogFrame::Child, font | WS_CHILD | DS_CONTROL},
         }) {
        SCOPED_TRACE(static_cast<int>(c.frame));
        ui::DialogTemplate t;
        t.width = 350;
        t.height = 260;
        t.frame = c.frame;
        t.title = L"Tarnwick \x2014 Zażółć";
        t.fontFace = L"Microsoft Sans Serif";
        t.fontPointSize = 10;
        const ParsedDialog d = Parse(ui::win32::BuildDialogTemplate(t));
        EXPECT_EQ(d.version, 1);
        EXPECT_EQ(d.signature, 0xFFFF) << "the extended form, which has the font's weight";
        EXPECT_EQ(d.style, c.style);
        EXPECT_EQ(d.rect, (ui::Rect{0, 0, 350, 260}));
        EXPECT_EQ(d.menu, (ui::win32::DialogItemClass{0, L""}));
        EXPECT_EQ(d.windowClass, (ui::win32::DialogItemClass{0, L""}));
        EXPECT_EQ(d.title, t.title);
        EXPECT_EQ(d.pointSize, 10);
        EXPECT_EQ(d.weight, FW_NORMAL);
        EXPECT_EQ(d.italic, 0);
        EXPECT_EQ(d.charset, DEFAULT_CHARSET);
        EXPECT_EQ(d.face, L"Microsoft Sans Serif");
        EXPECT_TRUE(d.items.empty());
    }
}

TEST(DialogTemplateBuilderTest, EachKindBecomesItsSystemClassAndStyle) {
    using ui::win32::DialogItemClass;
    const DialogItemClass button{ui::win32::kButtonAtom, L""};
    const DialogItemClass staticClass{ui::win32::kStaticAtom, L""};
    const DialogItemClass combo{ui::win32::kComboBoxAtom, L""};
    const DialogItemClass link{0, L"SysLink"};
    struct Case {
        ui::ControlTemplate control;
        DialogItemClass windowClass;
        std::uint32_t style;  // beyond WS_CHILD
        std::wstring text;
    };
    const std::uint32_t v = WS_VISIBLE;
    const std::vector<Case> cases = {
        {{1, ControlKind::Static, {1, 2, 3, 4}, ui::kStyleNone, L"a & b"},
         staticClass,
         v | SS_LEFT | SS_NOPREFIX,
         L"a & b"},
        {{2,
          ControlKind::Static,
          {5, 6, 7, 8},
          ui::kStyleCentre | ui::kStyleCentreVertically,
          L"c"},
         staticClass,
         v | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX,
         L"c"},
        {{3, ControlKind::EtchedLine, {7, 3, 336, 1}, ui::kStyleNone, L""},
         staticClass,
         v | SS_ETCHEDHORZ,
         L""},
        {{4, ControlKind::GreyFrame, {7, 28, 336, 195}, ui::kStyleNone, L""},
         staticClass,
         v | SS_GRAYFRAME,
         L""},
        {{5, ControlKind::PushButton, {5, 232, 71, 22}, ui::kStyleTabStop, L"Decline"},
         button,
         v | WS_TABSTOP | BS_PUSHBUTTON,
         L"Decline"},
        {{6, ControlKind::DefaultPushButton, {274, 232, 71, 22}, ui::kStyleTabStop, L"Accept"},
         button,
         v | WS_TABSTOP | BS_DEFPUSHBUTTON,
         L"Accept"},
        {{7, ControlKind::ComboBox, {14, 80, 115, 60}, ui::kStyleVerticalScroll, L""},
         combo,
         v | WS_VSCROLL | CBS_DROPDOWNLIST,
         L""},
        {{8, ControlKind::ComboBox, {14, 80, 115, 60}, ui::kStyleNone, L""},
         combo,
         v | CBS_DROPDOWNLIST,
         L""},
        {{9, ControlKind::CheckBox, {140, 80, 190, 10}, ui::kStyleCentreVertically, L"x"},
         button,
         v | BS_AUTOCHECKBOX | BS_VCENTER,
         L"x"},
        {{10, ControlKind::CheckBox, {140, 94, 10, 10}, ui::kStyleNone, L""},
         button,
         v | BS_AUTOCHECKBOX,
         L""},
        {{11, ControlKind::RadioButton, {14, 98, 64, 10}, ui::kStyleGroup, L"1"},
         button,
         v | WS_GROUP | BS_AUTORADIOBUTTON,
         L"1"},
        {{12, ControlKind::RadioButton, {80, 98, 55, 10}, ui::kStyleNone, L"2"},
         button,
         v | BS_AUTORADIOBUTTON,
         L"2"},
        {{13, ControlKind::ProgressBar, {14, 112, 155, 12}, ui::kStyleNone, L""},
         {0, L"msctls_progress32"},
         v,
         L""},
        {{14, ControlKind::SysLink, {14, 128, 316, 18}, ui::kStyleNone, kLinkMarkup},
         link,
         v,
         L"See <a id=\"0\">the first</a> or <a id=\"1\">the second</a>."},
        {{15,
          ControlKind::RichEdit,
          {14, 148, 316, 44},
          ui::kStyleMultiLine | ui::kStyleReadOnly | ui::kStyleVerticalScroll | ui::kStyleBorder |
              ui::kStyleAutoUrlDetect,
          L"terms"},
         {0, L"RICHEDIT50W"},
         v | ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER,
         L"terms"},
        {{16, ControlKind::LinkButton, {14, 196, 72, 9}, ui::kStyleTabStop, L"Privacy Policy"},
         link,
         v | WS_TABSTOP,
         L"<a id=\"0\">Privacy Policy</a>"},
        {{17, ControlKind::ImageStatic, {9, 7, 16, 16}, ui::kStyleNone, L"ignored"},
         staticClass,
         v | SS_LEFT | SS_NOPREFIX,
         L""},
        {{18, ControlKind::Static, {0, 0, 1, 1}, ui::kStyleHidden | ui::kStyleDisabled, L""},
         staticClass,
         WS_DISABLED | SS_LEFT | SS_NOPREFIX,
         L""},
    };
    ui::DialogTemplate t;
    t.width = 350;
    t.height = 260;
    for (const Case& c : cases) t.controls.push_back(c.control);
    const ParsedDialog d = Parse(ui::win32::BuildDialogTemplate(t));
    ASSERT_EQ(d.items.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const ParsedItem& item = d.items[i];
        SCOPED_TRACE("control " + std::to_string(c.control.id));
        EXPECT_EQ(item.id, static_cast<std::uint32_t>(c.control.id));
        EXPECT_EQ(item.windowClass, c.windowClass);
        EXPECT_EQ(item.style, WS_CHILD | c.style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.rect, c.control.rect) << "dialog units, as the template has them";
        EXPECT_EQ(item.text, c.text);
        EXPECT_EQ(item.extraCount, 0);
    }
}

// -- Geometry

TEST_F(Win32BackendTest, ControlsSitWhereTheirDialogUnitsMapAtTheFontsBaseUnits) {
    ui::DialogBaseUnits smaller;
    for (const int pointSize : {8, 10, 16}) {
        SCOPED_TRACE("font of " + std::to_string(pointSize) + " points");
        RecordingHandler handler;
        const ui::DialogTemplate t = EveryKindTemplate(pointSize);
        const auto dialog = Make(t, handler);
        const ui::DialogBaseUnits units = dialog->BaseUnits();
        EXPECT_EQ(units, Native(*dialog).SystemBaseUnits())
            << "measured as the dialog manager measured when it placed the controls";
        EXPECT_GT(units.x, smaller.x) << "a larger font makes larger dialog units";
        EXPECT_GT(units.y, smaller.y);
        smaller = units;

        RECT client;
        ::GetClientRect(Native(*dialog).Window(), &client);
        const ui::Rect size = ui::MapDialogRect({0, 0, t.width, t.height}, units);
        EXPECT_EQ(client.right, size.width);
        EXPECT_EQ(client.bottom, size.height);
        for (const ui::ControlTemplate& c : t.controls) {
            SCOPED_TRACE("control " + std::to_string(c.id));
            const ui::Rect mapped = ui::MapDialogRect(c.rect, units);
            const ui::Rect placed = dialog->GetControlRect(c.id);
            if (c.kind == ControlKind::EtchedLine) {
                // The system's etched line sizes itself to its edge; it starts where it should.
                EXPECT_EQ(placed.x, mapped.x);
                EXPECT_EQ(placed.y, mapped.y);
                continue;
            }
            EXPECT_EQ(placed, mapped);
        }
    }
}

TEST_F(Win32BackendTest, PageIsAHiddenChildAtTheTopLeftOfItsParent) {
    RecordingHandler parentHandler;
    const auto parent = Make(EveryKindTemplate(), parentHandler);
    ui::DialogTemplate page;
    page.width = 200;
    page.height = 100;
    page.frame = ui::DialogFrame::Child;
    page.controls = {{501, ControlKind::PushButton, {10, 10, 50, 14}, ui::kStyleTabStop, L"P"}};
    RecordingHandler pageHandler;
    const auto child = parent->CreateChild(page, pageHandler);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(pageHandler.events, std::vector<std::string>{"init"});
    EXPECT_FALSE(child->IsVisible());
    const HWND window = Native(*child).Window();
    EXPECT_EQ(::GetParent(window), Native(*parent).Window());
    EXPECT_NE(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(child->GetRect(), ui::MapDialogRect({0, 0, 200, 100}, child->BaseUnits()));

    child->Move({30, 40, 300, 150});
    EXPECT_EQ(child->GetRect(), (ui::Rect{30, 40, 300, 150})) << "in the parent's client area";

    // The page's controls notify the page's handler, not the window's.
    ::SendMessageW(Native(*child).Control(501), BM_CLICK, 0, 0);
    EXPECT_EQ(pageHandler.Since(), std::vector<std::string>{"command 501 0"});
    EXPECT_EQ(parentHandler.Since(), std::vector<std::string>{});
}

TEST_F(Win32BackendTest, PageThatOutlivesItsParentsWindowIsHarmless) {
    RecordingHandler parentHandler;
    auto parent = Make(EveryKindTemplate(), parentHandler);
    ui::DialogTemplate page;
    page.width = 50;
    page.height = 50;
    RecordingHandler pageHandler;
    const auto child = parent->CreateChild(page, pageHandler);
    const auto target = child->Target();
    parent.reset();
    target->PostMessage(ui::kWmUser + 5, 1, 2);
    child->SetText(1, L"x");
    child->SetTimer(1, 10);
    Pump(std::chrono::milliseconds(50));
    EXPECT_FALSE(child->IsVisible());
    EXPECT_EQ(pageHandler.Since(), std::vector<std::string>{})
        << "no handler hears of a window that is gone";
}

// -- What the controls hold

TEST_F(Win32BackendTest, TextsRoundTripThroughEveryKindThatShowsText) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    EXPECT_EQ(dialog->GetText(kLink), kLinkMarkup) << "from the template";
    EXPECT_EQ(dialog->GetText(kLinkButton), L"Privacy") << "from the template, without markup";
    const std::wstring letters = L"Zażółć gęślą jaźń \x0421\x044a\x0435\x0448\x044c \x015e\x0131k";
    struct Case {
        int id;
        std::wstring text;
    };
    for (const Case& c :
         {Case{kStatic, letters}, Case{kCentred, L"a & b"}, Case{kPush, L"Accept"},
          Case{kCheck, letters}, Case{kRadioOne, L"Launch"}, Case{kLink, kLinkMarkup},
          Case{kRich, L"Line one\r\nhttps://example.com/terms\r\n"},
          Case{kLinkButton, L"Terms of Use"}}) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        dialog->SetText(c.id, c.text);
        EXPECT_EQ(dialog->GetText(c.id), c.text);
    }
    wchar_t shown[64] = {};
    ::GetWindowTextW(Native(*dialog).Control(kLinkButton), shown, 64);
    EXPECT_STREQ(shown, L"<a id=\"0\">Terms of Use</a>") << "the whole text is the link";

    dialog->SetTitle(L"Tarnwick \x2014 " + letters);
    EXPECT_EQ(dialog->GetTitle(), L"Tarnwick \x2014 " + letters);
}

// The link control reads no entities and would end an address at its first quote: it is given
// bare links, with the text around them unable to open an element, and a click's address comes
// from the markup the dialog keeps.
TEST_F(Win32BackendTest, ALinkControlShowsEscapedTextAsTextAndOpensTheMarkupsAddresses) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    const std::wstring markup =
        L"Get &quot;&gt;&lt;a href=&quot;file:///c:/x&quot;&gt;Free&lt;/a&gt; from "
        L"<a href=\"https://e.example/?a=1&amp;b=&quot;2&quot;\">here</a>.";
    dialog->SetText(kLink, markup);
    EXPECT_EQ(dialog->GetText(kLink), markup);

    const HWND link = Native(*dialog).Control(kLink);
    wchar_t shown[256] = {};
    ::GetWindowTextW(link, shown, 256);
    EXPECT_STREQ(shown,
                 L"Get \">\x2039"
                 L"a href=\"file:///c:/x\">Free\x2039/a> from <a id=\"0\">here</a>.");
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_ITEMID;
    item.iLink = 0;
    EXPECT_TRUE(::SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(item.szID, L"0");
    item.iLink = 1;
    EXPECT_FALSE(::SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)))
        << "the control has one link";

    // The control's notice of a click on its link, which names the link by its id.
    NMLINK click{};
    click.hdr.hwndFrom = link;
    click.hdr.idFrom = kLink;
    click.hdr.code = NM_CLICK;
    click.item.szID[0] = L'0';
    ::SendMessageW(Native(*dialog).Window(), WM_NOTIFY, kLink, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(handler.Since(),
              std::vector<std::string>{"notify 21 -2 https://e.example/?a=1&b=\"2\""});
}

TEST_F(Win32BackendTest, VisibilityEnablingAndChecksRoundTrip) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    EXPECT_FALSE(dialog->IsControlVisible(kHidden)) << "created hidden";
    EXPECT_FALSE(dialog->IsControlEnabled(kHidden)) << "created disabled";
    EXPECT_TRUE(dialog->IsControlVisible(kStatic)) << "its own visibility, the window's aside";
    EXPECT_FALSE(dialog->IsVisible());

    for (const int id : {kHidden, kPush, kCombo, kLink}) {
        SCOPED_TRACE("control " + std::to_string(id));
        dialog->ShowControl(id, true);
        dialog->EnableControl(id, true);
        EXPECT_TRUE(dialog->IsControlVisible(id));
        EXPECT_TRUE(dialog->IsControlEnabled(id));
        dialog->ShowControl(id, false);
        dialog->EnableControl(id, false);
        EXPECT_FALSE(dialog->IsControlVisible(id));
        EXPECT_FALSE(dialog->IsControlEnabled(id));
        EXPECT_FALSE(::IsWindowEnabled(Native(*dialog).Control(id))) << "the real control";
    }

    for (const int id : {kCheck, kRadioOne}) {
        SCOPED_TRACE("control " + std::to_string(id));
        EXPECT_FALSE(dialog->GetCheck(id));
        dialog->SetCheck(id, true);
        EXPECT_TRUE(dialog->GetCheck(id));
        EXPECT_EQ(::SendMessageW(Native(*dialog).Control(id), BM_GETCHECK, 0, 0), BST_CHECKED);
        dialog->SetCheck(id, false);
        EXPECT_FALSE(dialog->GetCheck(id));
    }
    dialog->SetCheck(kPush, true);
    EXPECT_FALSE(dialog->GetCheck(kPush)) << "a push button holds no check";
    EXPECT_EQ(handler.Since(), std::vector<std::string>{})
        << "the program's changes notify nothing";
}

TEST_F(Win32BackendTest, ComboBoxKeepsItemsInTheOrderAdded) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    const std::vector<std::wstring> languages = {L"polski", L"English",
                                                 L"\x010d"
                                                 L"e\x0161tina",
                                                 L"\x0440\x0443\x0441\x0441\x043a\x0438\x0439"};
    EXPECT_EQ(dialog->GetCurSel(kCombo), -1);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        EXPECT_EQ(dialog->AddString(kCombo, languages[i]), static_cast<int>(i)) << "unsorted";
    }
    EXPECT_EQ(dialog->GetItems(kCombo), languages);
    dialog->SetCurSel(kCombo, 2);
    EXPECT_EQ(dialog->GetCurSel(kCombo), 2);
    dialog->SetCurSel(kCombo, -1);
    EXPECT_EQ(dialog->GetCurSel(kCombo), -1);
    dialog->SetCurSel(kCombo, 3);
    dialog->ResetContent(kCombo);
    EXPECT_EQ(dialog->GetItems(kCombo), std::vector<std::wstring>{});
    EXPECT_EQ(dialog->GetCurSel(kCombo), -1);
    EXPECT_EQ(handler.Since(), std::vector<std::string>{})
        << "CBN_SELCHANGE tells what the user did, never what the program did";
}

TEST_F(Win32BackendTest, ProgressBarHoldsRangePositionAndMarquee) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    EXPECT_EQ(dialog->GetProgress(kProgress), (ui::ProgressState{0, 100, 0, false}));
    dialog->SetRange(kProgress, 10, 250);
    dialog->SetPos(kProgress, 75);
    EXPECT_EQ(dialog->GetProgress(kProgress), (ui::ProgressState{10, 250, 75, false}));
    dialog->SetMarquee(kProgress, true, 30);
    EXPECT_TRUE(dialog->GetProgress(kProgress).marquee);
    EXPECT_NE(::GetWindowLongPtrW(Native(*dialog).Control(kProgress), GWL_STYLE) & PBS_MARQUEE, 0);
    dialog->SetMarquee(kProgress, false, 0);
    dialog->SetPos(kProgress, 80);
    EXPECT_EQ(dialog->GetProgress(kProgress), (ui::ProgressState{10, 250, 80, false}));
}

TEST_F(Win32BackendTest, FontsAndPlacesOfControlsRoundTrip) {
    RecordingHandler handler;
    const ui::DialogTemplate t = EveryKindTemplate();
    const auto dialog = Make(t, handler);
    const int before = dialog->TextWidth(kStatic, L"Willkommen");
    EXPECT_GT(before, 0);
    dialog->SetControlFont(kStatic, -40, 700);
    EXPECT_GT(dialog->TextWidth(kStatic, L"Willkommen"), before * 2) << "the control's own font";
    const auto font =
        reinterpret_cast<HFONT>(::SendMessageW(Native(*dialog).Control(kStatic), WM_GETFONT, 0, 0));
    LOGFONTW logical{};
    ASSERT_NE(::GetObjectW(font, sizeof(logical), &logical), 0);
    EXPECT_EQ(logical.lfHeight, -40);
    EXPECT_EQ(logical.lfWeight, 700);
    EXPECT_STREQ(logical.lfFaceName, t.fontFace.c_str()) << "the dialog's face";
    dialog->SetControlFont(kStatic, -12, 400);
    EXPECT_LT(dialog->TextWidth(kStatic, L"Willkommen"), before * 2);

    for (const int id : {kPush, kCombo, kRich, kPicture}) {
        SCOPED_TRACE("control " + std::to_string(id));
        const ui::Rect place{11, 13, 150, 90};
        dialog->MoveControl(id, place);
        EXPECT_EQ(dialog->GetControlRect(id), place);
    }
}

TEST_F(Win32BackendTest, WindowOperationsRoundTrip) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    const HWND window = Native(*dialog).Window();

    dialog->Show(true);
    EXPECT_TRUE(dialog->IsVisible());
    dialog->Show(false);
    EXPECT_FALSE(dialog->IsVisible());
    dialog->Enable(false);
    EXPECT_FALSE(::IsWindowEnabled(window));
    dialog->Enable(true);
    EXPECT_TRUE(::IsWindowEnabled(window));
    dialog->Move({40, 50, 500, 400});
    EXPECT_EQ(dialog->GetRect(), (ui::Rect{40, 50, 500, 400})) << "screen coordinates";

    EXPECT_TRUE(dialog->HasMinimizeBox());
    dialog->SetMinimizeBox(false);
    EXPECT_FALSE(dialog->HasMinimizeBox());
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) & WS_MINIMIZEBOX, 0);
    dialog->SetMinimizeBox(true);
    EXPECT_TRUE(dialog->HasMinimizeBox());

    const auto hasAbout = [&] {
        for (const ui::SystemMenuItem& item : dialog->GetSystemMenuItems()) {
            if (item == ui::SystemMenuItem{ui::kIdmAboutBox, L"About Tarnwick..."}) return true;
        }
        return false;
    };
    bool hasClose = false;
    for (const ui::SystemMenuItem& item : dialog->GetSystemMenuItems()) {
        hasClose = hasClose || (item.command == ui::kScClose && !item.text.empty());
    }
    EXPECT_TRUE(hasClose) << "the system's own items are listed too";
    EXPECT_FALSE(hasAbout());
    dialog->AppendSystemMenuItem(ui::kIdmAboutBox, L"About Tarnwick...");
    EXPECT_TRUE(hasAbout());
    dialog->RemoveSystemMenuItem(ui::kIdmAboutBox);
    EXPECT_FALSE(hasAbout());

    const auto picture = LoadImageFromResource(nullptr, 101, L"IMAGE_BLOB");
    ASSERT_NE(picture, nullptr);
    dialog->SetIcon(picture);
    EXPECT_NE(::SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    dialog->SetIcon(nullptr);
    EXPECT_EQ(::SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(Win32BackendTest, IdsTheTemplateLacksOrOfAnotherKindDoNothingAndReadEmpty) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    constexpr int kMissing = 999;
    dialog->SetText(kMissing, L"x");
    dialog->ShowControl(kMissing, true);
    dialog->SetCheck(kMissing, true);
    dialog->MoveControl(kMissing, {1, 2, 3, 4});
    dialog->SetImage(kMissing, std::make_shared<ui::Image>(std::vector<std::uint8_t>{1}));
    EXPECT_EQ(dialog->GetText(kMissing), L"");
    EXPECT_FALSE(dialog->IsControlVisible(kMissing));
    EXPECT_FALSE(dialog->GetCheck(kMissing));
    EXPECT_EQ(dialog->GetControlRect(kMissing), ui::Rect{});
    EXPECT_EQ(dialog->TextWidth(kMissing, L"x"), 0);
    EXPECT_EQ(dialog->GetImage(kMissing), nullptr);
    EXPECT_EQ(dialog->AddString(kStatic, L"x"), -1) << "a static is no combo box";
    EXPECT_EQ(dialog->GetCurSel(kStatic), -1);
    EXPECT_EQ(dialog->GetItems(kStatic), std::vector<std::wstring>{});
    EXPECT_EQ(dialog->GetProgress(kStatic), ui::ProgressState{});
}

// -- What the user does, as the handler hears it

TEST_F(Win32BackendTest, UserInputArrivesAsTheNamedNotificationsInOrder) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    ShowInFront(*dialog);
    Win32Dialog& native = Native(*dialog);
    for (const wchar_t* language : {L"English", L"Deutsch", L"polski"}) {
        dialog->AddString(kCombo, language);
    }
    dialog->SetCurSel(kCombo, 0);
    dialog->SetCheck(kRadioOne, true);
    dialog->SetText(kRich, L"Read https://example.com/terms first.");
    Pump(std::chrono::milliseconds(20));
    handler.events.clear();

    ::SendMessageW(native.Control(kCheck), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog->GetCheck(kCheck)) << "an automatic check box toggles itself";

    ::SendMessageW(native.Control(kRadioTwo), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog->GetCheck(kRadioTwo));
    EXPECT_FALSE(dialog->GetCheck(kRadioOne)) << "and clears the others of its group";
    ::SendMessageW(native.Control(kPush), BM_CLICK, 0, 0);

    // The user picks the next item: the control changes and tells its dialog.
    const HWND combo = native.Control(kCombo);
    ::SendMessageW(combo, CB_SETCURSEL, 2, 0);
    ::SendMessageW(native.Window(), WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(dialog->GetCurSel(kCombo), 2);

    // A click on the second link of the text.
    const HWND link = native.Control(kLink);
    RECT linkClient;
    ::GetClientRect(link, &linkClient);
    const int second = dialog->TextWidth(kLink, L"See the first or ") + 4;
    ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second, linkClient.bottom / 2));
    ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(second, linkClient.bottom / 2));

    const HWND linkButton = native.Control(kLinkButton);
    ::SendMessageW(linkButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::SendMessageW(linkButton, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));

    // A click on the address in the rich text, which the control found by itself.
    const HWND rich = native.Control(kRich);
    POINTL at{};
    ::SendMessageW(rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), 10);
    const LPARAM point = MAKELPARAM(at.x + 2, at.y + 4);
    ::SendMessageW(rich, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(rich, WM_LBUTTONUP, 0, point);

    ::SendMessageW(native.Window(), WM_SYSCOMMAND, ui::kIdmAboutBox, 0);

    EXPECT_EQ(handler.Since(), (std::vector<std::string>{
                                   "command 17 0", "command 19 0", "command 14 0", "command 16 1",
                                   "notify 21 -2 https://example.com/b", "command 23 0",
                                   "notify 22 -2 https://example.com/terms", "sys 16"}));
}

TEST_F(Win32BackendTest, EnterPressesTheDefaultButtonFromAnotherControl) {
    ModalHandler handler;
    handler.onInit = [](ui::Dialog& dialog) {
        dialog.SetFocus(kCheck);
        const HWND check = dynamic_cast<Win32Dialog&>(dialog).Control(kCheck);
        ::PostMessageW(check, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageW(check, WM_KEYUP, VK_RETURN, 0);
    };
    handler.onCommand = [&](int id, unsigned) { handler.dialog->EndDialog(id); };
    const auto dialog = Make(EveryKindTemplate(), handler);
    EXPECT_EQ(Backend().RunModal(*dialog), kDefault);
    EXPECT_EQ(handler.Since(), std::vector<std::string>{"command 15 0"});
    EXPECT_FALSE(dialog->IsVisible()) << "the window hides when its loop ends";
}

// The wizard's pages are child windows of it: Enter on a page's control presses the page's
// default button, and a focused push button of the page presses itself.
TEST_F(Win32BackendTest, EnterInAPagePressesThePagesDefaultButton) {
    ui::DialogTemplate frame;
    frame.width = 350;
    frame.height = 260;
    frame.frame = ui::DialogFrame::Popup;
    for (const bool onAButton : {false, true}) {
        SCOPED_TRACE(onAButton ? "on a push button" : "on a check box");
        ModalHandler window;
        ModalHandler page;
        page.onCommand = [&](int id, unsigned) { window.dialog->EndDialog(id); };
        const auto dialog = Make(frame, window);
        const auto child = dialog->CreateChild(EveryKindTemplate(), page);
        child->Show(true);
        const HWND target = Native(*child).Control(onAButton ? kPush : kCheck);
        ::PostMessageW(target, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageW(target, WM_KEYUP, VK_RETURN, 0);
        EXPECT_EQ(Backend().RunModal(*dialog), onAButton ? kPush : kDefault);
    }
}

TEST_F(Win32BackendTest, CloseAsksTheHandlerAndEndsTheLoopWithCancel) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        bool toControl;
    };
    for (const Case& c : {Case{"WM_CLOSE", WM_CLOSE, 0, false},
                          Case{"the system menu's Close", WM_SYSCOMMAND, SC_CLOSE, false},
                          Case{"Escape", WM_KEYDOWN, VK_ESCAPE, true}}) {
        SCOPED_TRACE(c.name);
        ModalHandler handler;
        handler.closeActions = {ui::CloseAction::KeepOpen, ui::CloseAction::Close};
        handler.onInit = [&](ui::Dialog& dialog) {
            auto& native = dynamic_cast<Win32Dialog&>(dialog);
            const HWND to = c.toControl ? native.Control(kCheck) : native.Window();
            // The first is refused, the second accepted.
            ::PostMessageW(to, c.message, c.wParam, 0);
            ::PostMessageW(to, c.message, c.wParam, 0);
        };
        const auto dialog = Make(EveryKindTemplate(), handler);
        EXPECT_EQ(Backend().RunModal(*dialog), ui::kIdCancel);
        EXPECT_EQ(handler.Since(), (std::vector<std::string>{"close", "close"}));
    }
}

TEST_F(Win32BackendTest, EndDialogBeforeTheLoopReturnsAtOnce) {
    ModalHandler handler;
    handler.onInit = [](ui::Dialog& dialog) { dialog.EndDialog(42); };
    const auto dialog = Make(EveryKindTemplate(), handler);
    EXPECT_EQ(Backend().RunModal(*dialog), 42);
    EXPECT_FALSE(dialog->IsVisible());
}

// -- Posted messages and timers

TEST_F(Win32BackendTest, PostsFromOtherThreadsArriveInTheOrderEachPosted) {
    constexpr int kEach = 400;
    // WM_USER + 0 and + 1 are also the dialog manager's own DM_GETDEFID and DM_SETDEFID.
    const std::vector<unsigned> messages = {ui::kWmUser, ui::kWmUser + 1};
    ModalHandler handler;
    std::vector<std::thread> posters;
    handler.onInit = [&](ui::Dialog& dialog) {
        for (const unsigned message : messages) {
            posters.emplace_back([target = dialog.Target(), message] {
                for (int i = 0; i < kEach; ++i) target->PostMessage(message, i, -i);
            });
        }
    };
    std::size_t received = 0;
    handler.onMessage = [&](unsigned, std::uintptr_t, std::intptr_t) {
        if (++received == messages.size() * kEach) handler.dialog->EndDialog(1);
    };
    const auto dialog = Make(EveryKindTemplate(), handler);
    const int result = Backend().RunModal(*dialog);
    for (std::thread& poster : posters) poster.join();
    ASSERT_EQ(result, 1) << "all posts arrived";

    for (const unsigned message : messages) {
        std::vector<std::string> expected;
        for (int i = 0; i < kEach; ++i) {
            expected.push_back("message " + std::to_string(message) + " " + std::to_string(i) +
                               " " + std::to_string(-i));
        }
        std::vector<std::string> fromThisThread;
        const std::string prefix = "message " + std::to_string(message) + " ";
        for (const std::string& event : handler.Since()) {
            if (event.rfind(prefix, 0) == 0) fromThisThread.push_back(event);
        }
        EXPECT_EQ(fromThisThread, expected);
    }
}

TEST_F(Win32BackendTest, PostsToAWindowThatIsGoneAreDropped) {
    RecordingHandler handler;
    auto dialog = Make(EveryKindTemplate(), handler);
    const std::shared_ptr<ui::MessageTarget> target = dialog->Target();
    target->PostMessage(ui::kWmUser + 1, 1, 1);  // waiting when the window goes
    dialog.reset();
    std::thread([&] { target->PostMessage(ui::kWmUser + 1, 2, 2); }).join();
    target->PostMessage(ui::kWmUser + 1, 3, 3);
    Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(handler.Since(), std::vector<std::string>{});
}

TEST_F(Win32BackendTest, TimersFireUntilKilledAndRestartWhenSetAgain) {
    constexpr std::uintptr_t kTicking = 7;
    constexpr std::uintptr_t kRestarted = 9;
    constexpr std::uintptr_t kEnd = 8;
    ModalHandler handler;
    int ticks = 0;
    handler.onInit = [](ui::Dialog& dialog) {
        dialog.SetTimer(kTicking, 10);
        dialog.SetTimer(kRestarted, 20);
        dialog.SetTimer(kRestarted, 60000);
    };
    handler.onTimer = [&](std::uintptr_t id) {
        if (id == kTicking && ++ticks == 3) {
            handler.dialog->KillTimer(kTicking);
            handler.dialog->SetTimer(kEnd, 300);
        }
        if (id == kEnd) handler.dialog->EndDialog(0);
    };
    const auto dialog = Make(EveryKindTemplate(), handler);
    EXPECT_EQ(Backend().RunModal(*dialog), 0);
    EXPECT_EQ(handler.Since(),
              (std::vector<std::string>{"timer 7", "timer 7", "timer 7", "timer 8"}));
}

// -- Pictures and colours

// The pixels `control` paints, on a canvas first filled with a colour it would never use.
std::vector<COLORREF> PaintedPixels(HWND control) {
    using namespace ui::win32;
    RECT client;
    ::GetClientRect(control, &client);
    const WindowDc screen(nullptr);
    const UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
    const UniqueBitmap canvas(::CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
    const UniqueBrush sentinel(::CreateSolidBrush(RGB(1, 2, 3)));
    const SelectedObject selected(memory.get(), canvas.get());
    ::FillRect(memory.get(), &client, sentinel.get());
    // A window paints its background on WM_ERASEBKGND, its content on WM_PRINTCLIENT.
    ::SendMessageW(control, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.get()), 0);
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()),
                   PRF_CLIENT | PRF_ERASEBKGND);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) pixels.push_back(::GetPixel(memory.get(), x, y));
    }
    return pixels;
}

TEST_F(Win32BackendTest, PicturesPaintStretchedAndUndecodableBytesPaintNothing) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    const ui::Colour background{250, 250, 250};
    dialog->SetBackgroundColour(background);
    const COLORREF backgroundPixel = RGB(250, 250, 250);
    const HWND picture = Native(*dialog).Control(kPicture);
    const auto count = [&](COLORREF colour) {
        const std::vector<COLORREF> pixels = PaintedPixels(picture);
        return std::count(pixels.begin(), pixels.end(), colour);
    };
    const std::size_t area = PaintedPixels(picture).size();
    ASSERT_GT(area, 0u);
    EXPECT_EQ(count(backgroundPixel), static_cast<long>(area)) << "no picture: the background";

    const auto png = LoadImageFromResource(nullptr, 101, L"IMAGE_BLOB");
    ASSERT_NE(png, nullptr);
    dialog->SetImage(kPicture, png);
    EXPECT_EQ(dialog->GetImage(kPicture), png);
    EXPECT_LT(count(backgroundPixel), static_cast<long>(area) / 2) << "the picture covers it";
    EXPECT_EQ(count(RGB(1, 2, 3)), 0) << "every pixel painted";

    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
          std::vector<std::uint8_t>(png->Bytes().begin(), png->Bytes().begin() + 40),
          std::vector<std::uint8_t>{}}) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        const auto broken = std::make_shared<ui::Image>(bytes);
        dialog->SetImage(kPicture, broken);
        EXPECT_EQ(dialog->GetImage(kPicture), broken);
        EXPECT_EQ(count(backgroundPixel), static_cast<long>(area));
    }
    dialog->SetImage(kPicture, nullptr);
    EXPECT_EQ(dialog->GetImage(kPicture), nullptr);
}

TEST(ImageCacheTest, DecodesEachImageOnceAndForgetsItWhenItGoes) {
    const auto session = std::make_shared<ui::win32::GdiplusSession>();
    ASSERT_TRUE(session->Started());
    ui::win32::ImageCache cache(session);
    const auto png = LoadImageFromResource(nullptr, 101, L"IMAGE_BLOB");
    ASSERT_NE(png, nullptr);
    const auto decoded = cache.Decode(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 512);
    EXPECT_EQ(decoded->Height(), 512);
    EXPECT_EQ(cache.Decode(png), decoded) << "the same image is decoded once";
    const auto copy = std::make_shared<ui::Image>(png->Bytes());
    EXPECT_NE(cache.Decode(copy), decoded) << "another image is another picture";
    EXPECT_EQ(cache.Decode(std::make_shared<ui::Image>(std::vector<std::uint8_t>{1, 2})), nullptr);
    EXPECT_EQ(cache.Decode(nullptr), nullptr);
}

TEST_F(Win32BackendTest, ControlColoursComeFromTheHandlerOrTheWindowsBackground) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    const HWND window = Native(*dialog).Window();
    const ui::win32::WindowDc dc(window);
    const auto brushColour = [&](UINT message, HWND control) -> std::optional<COLORREF> {
        const auto brush = reinterpret_cast<HBRUSH>(
            ::SendMessageW(window, message, reinterpret_cast<WPARAM>(dc.get()),
                           reinterpret_cast<LPARAM>(control)));
        LOGBRUSH logical{};
        if (brush == nullptr || ::GetObjectW(brush, sizeof(logical), &logical) == 0) {
            return std::nullopt;
        }
        return logical.lbColor;
    };
    const COLORREF accent = RGB(2, 119, 189);
    const COLORREF background = RGB(250, 250, 250);
    const auto control = [&](int id) { return Native(*dialog).Control(id); };
    EXPECT_EQ(brushColour(WM_CTLCOLORSTATIC, control(kBand)), accent);
    EXPECT_NE(brushColour(WM_CTLCOLORSTATIC, control(kStatic)), background) << "none set yet";

    dialog->SetBackgroundColour({250, 250, 250});
    struct Case {
        int id;
        UINT message;
        std::optional<COLORREF> colour;  // nullopt: not the background
    };
    for (const Case& c :
         {Case{kBand, WM_CTLCOLORSTATIC, accent}, Case{kStatic, WM_CTLCOLORSTATIC, background},
          Case{kCheck, WM_CTLCOLORSTATIC, background}, Case{kCheck, WM_CTLCOLORBTN, background},
          Case{kRadioOne, WM_CTLCOLORBTN, background}, Case{kPush, WM_CTLCOLORBTN, std::nullopt}}) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        if (c.colour) {
            EXPECT_EQ(brushColour(c.message, control(c.id)), c.colour);
        } else {
            EXPECT_NE(brushColour(c.message, control(c.id)), background);
        }
    }
    EXPECT_EQ(brushColour(WM_CTLCOLORDLG, window), background);

    // The band's static paints itself with the colour it was given, the other statics and
    // the window itself with the window's.
    const std::vector<COLORREF> band = PaintedPixels(control(kBand));
    EXPECT_EQ(std::count(band.begin(), band.end(), accent), static_cast<long>(band.size()));
    for (const int id : {kStatic, kLink, kLinkButton, kCheck}) {
        SCOPED_TRACE("control " + std::to_string(id));
        // Twice: a control that disposes of the brush it was given shows in the second.
        for (int time = 0; time < 2; ++time) {
            const std::vector<COLORREF> text = PaintedPixels(control(id));
            EXPECT_GT(std::count(text.begin(), text.end(), background),
                      static_cast<long>(text.size() / 2));
        }
    }
    const std::vector<COLORREF> behind = PaintedPixels(window);
    EXPECT_GT(std::count(behind.begin(), behind.end(), background),
              static_cast<long>(behind.size() / 2));
}

// -- Screenshots, fonts, message boxes

TEST_F(Win32BackendTest, ScreenshotIsAPngOfTheShownWindowOnly) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tarnwick-win32-screenshot-" + std::to_string(::GetCurrentProcessId()) + ".png");
    std::filesystem::remove(path);
    std::string error;
    EXPECT_FALSE(Backend().SaveScreenshot(*dialog, path.string(), error)) << "hidden";
    EXPECT_FALSE(error.empty());

    ShowInFront(*dialog);
    Pump(std::chrono::milliseconds(50));
    error.clear();
    ASSERT_TRUE(Backend().SaveScreenshot(*dialog, path.string(), error)) << error;
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    file.close();
    std::filesystem::remove(path);
}

TEST_F(Win32BackendTest, FontProblemsNameTheControlAndTheMissingCharacter) {
    RecordingHandler handler;
    const auto dialog = Make(EveryKindTemplate(), handler);
    dialog->SetText(kStatic, L"Za\x017c\x00f3\x0142\x0107 \x0416");
    EXPECT_EQ(Backend().FontProblems(*dialog), std::vector<std::string>{})
        << "the dialog font draws Latin and Cyrillic letters";

    // Tamil: no face the dialog font resolves to has it. Hidden controls are not drawn.
    dialog->SetText(kCentred, L"\x0B95 ok");
    dialog->SetText(kHidden, L"\x0B95");
    dialog->AddString(kCombo, L"\x0B9A");
    const std::vector<std::string> problems = Backend().FontProblems(*dialog);
    ASSERT_EQ(problems.size(), 2u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("control 11: font '"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("' has no glyph for U+0B95"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("control 16: "), std::string::npos) << "combo box items count";
    EXPECT_NE(problems[1].find("U+0B9A"), std::string::npos) << problems[1];

    dialog->SetText(kCentred, L"ok");
    dialog->ResetContent(kCombo);
    dialog->SetTitle(L"\x0B95");
    const std::vector<std::string> title = Backend().FontProblems(*dialog);
    ASSERT_EQ(title.size(), 1u) << testing::PrintToString(title);
    EXPECT_EQ(title[0].rfind("title: font '", 0), 0u) << title[0];
}

struct WindowSearch {
    const std::wstring& windowClass;
    const std::wstring& title;
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    wchar_t name[64] = {};
    wchar_t text[64] = {};
    ::GetClassNameW(window, name, 64);
    ::GetWindowTextW(window, text, 64);
    if (search.windowClass != name || search.title != text) return TRUE;
    search.found = window;
    return FALSE;
}

// A top-level window of this thread by its class and title: other programs may show theirs.
HWND FindThreadWindow(const std::wstring& windowClass, const std::wstring& title) {
    WindowSearch search{windowClass, title};
    ::EnumThreadWindows(::GetCurrentThreadId(), &MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(Win32BackendTest, MessageBoxIsOwnedByTheWindowWhoseLoopRuns) {
    constexpr std::uintptr_t kAsk = 1;
    constexpr std::uintptr_t kAnswer = 2;
    ModalHandler handler;
    HWND owner = nullptr;
    int answer = 0;
    handler.onInit = [](ui::Dialog& dialog) { dialog.SetTimer(kAsk, 10); };
    handler.onTimer = [&](std::uintptr_t id) {
        if (id == kAsk) {
            handler.dialog->KillTimer(kAsk);
            // The box's own loop runs this window's timers: the next one answers it.
            handler.dialog->SetTimer(kAnswer, 50);
            answer = Backend().GetMessageBoxes()->Show(L"Invalid path", L"Tarnwick",
                                                       ui::kMbOkCancel | ui::kMbIconError);
            handler.dialog->EndDialog(0);
        } else if (id == kAnswer) {
            // Until the box is there.
            const HWND box = FindThreadWindow(L"#32770", L"Tarnwick");
            if (box == nullptr) return;
            handler.dialog->KillTimer(kAnswer);
            owner = ::GetWindow(box, GW_OWNER);
            ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        }
    };
    const auto dialog = Make(EveryKindTemplate(), handler);
    EXPECT_EQ(Backend().RunModal(*dialog), 0);
    EXPECT_EQ(owner, Native(*dialog).Window());
    EXPECT_EQ(answer, ui::kIdCancel);
}

}  // namespace
#endif  // _WIN32
