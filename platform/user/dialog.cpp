// Modal dialogs from in-memory templates: the template is read, the dialog is
// built as a Qt dialog window, and a nested loop runs until EndDialog. Enter
// reaches the dialog procedure as command IDOK, Esc and close requests as
// IDCANCEL; the dialog never closes by itself.
#include "platform/kernel/refused_call.h"
#include "platform/user/frame_hints.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>

#include <cmath>

namespace {

constexpr char kDialogClassName[] = "#32770";
constexpr WORD kExtendedTemplateSignature = 0xFFFF;

struct DialogLayout {
    DWORD style;
    DWORD exStyle;
    short x;
    short y;
    short cx;
    short cy;
    QString caption;
    QFont font;
};

struct DialogState {
    DLGPROC procedure = nullptr; // set once the window exists: WM_INITDIALOG comes first
    HWND owner = nullptr;
    bool ownerDisabled = false; // by this dialog, which enables it again when it ends
    bool ended = false;
    INT_PTR result = 0;
};

QWidget* CreateDialogWidget(WindowRecord& w, QWidget* ownerWidget, const CREATESTRUCTA& create);

std::shared_ptr<DialogState> StateOf(HWND dialog) {
    return FindControlState<DialogState>(dialog, CreateDialogWidget);
}

class DialogWidget : public QDialog {
  public:
    DialogWidget(HWND dialog, QWidget* owner, Qt::WindowFlags flags)
        : QDialog(owner, flags), dialog_(dialog) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return Command(IDOK);
        if (key == Qt::Key_Escape) return Command(IDCANCEL);
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (AcceptsInput(dialog_)) PostToQueue(dialog_, WM_CLOSE, 0, 0);
    }

  private:
    void Command(int id) {
        if (AcceptsInput(dialog_)) PostToQueue(dialog_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    HWND dialog_;
};

LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<DialogState> state = StateOf(dialog);
    if (state != nullptr && state->procedure != nullptr) {
        const INT_PTR handled = state->procedure(dialog, message, wParam, lParam);
        if (handled != FALSE) return handled;
    }
    // A close request becomes the Cancel command, which the procedure may ignore.
    if (message == WM_CLOSE) {
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
        return 0;
    }
    return DefWindowProcA(dialog, message, wParam, lParam);
}

QWidget* CreateDialogWidget(WindowRecord& w, QWidget* ownerWidget, const CREATESTRUCTA& create) {
    const auto& layout = *static_cast<const DialogLayout*>(create.lpCreateParams);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (layout.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    auto* widget = new DialogWidget(w.handle, ownerWidget, flags);
    widget->setWindowTitle(layout.caption);
    widget->setFont(layout.font);
    widget->setWindowModality(Qt::ApplicationModal);
    // The template's position is of the frame, its size of the client area.
    widget->setFixedSize(create.cx, create.cy);
    widget->move(create.x, create.y);
    SetFrameHints(widget, layout.style);
    w.control = std::make_shared<DialogState>();
    return widget;
}

QString ReadString(const WORD*& at) {
    const WORD* start = at;
    while (*at != 0) ++at;
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(start), at - start);
    ++at;
    return text;
}

// Reads what the system's dialogs use: no items, no menu, the predefined
// class, the caption and (with DS_SETFONT) the font.
bool ReadTemplate(const DLGTEMPLATE* dialogTemplate, DialogLayout& layout) {
    if (dialogTemplate == nullptr) return false;
    const auto* words = reinterpret_cast<const WORD*>(dialogTemplate);
    if (words[0] == 1 && words[1] == kExtendedTemplateSignature) {
        ReportRefusedCall("DialogBoxIndirectParamA", "template signature", words[1]);
        return false;
    }
    layout.style = dialogTemplate->style;
    layout.exStyle = dialogTemplate->dwExtendedStyle;
    layout.x = dialogTemplate->x;
    layout.y = dialogTemplate->y;
    layout.cx = dialogTemplate->cx;
    layout.cy = dialogTemplate->cy;
    const WORD* at = words + sizeof(DLGTEMPLATE) / sizeof(WORD);
    const struct {
        const char* part;
        WORD value;
    } unread[] = {{"template items", dialogTemplate->cdit},
                  {"template menu", at[0]},
                  {"template class", at[1]}};
    for (const auto& u : unread) {
        if (u.value != 0) {
            ReportRefusedCall("DialogBoxIndirectParamA", u.part, u.value);
            return false;
        }
    }
    at += 2;
    layout.caption = ReadString(at);
    layout.font = QApplication::font();
    if (layout.style & DS_SETFONT) {
        const WORD pointSize = *at++;
        layout.font = QFont(ReadString(at), pointSize);
    }
    return true;
}

// Dialog units: a quarter of the font's average letter width across, an
// eighth of its height down; rounded as MulDiv rounds.
QPoint ToPixels(const QFont& font, int x, int y) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (letters / 26 + 1) / 2;
    return {static_cast<int>(std::lround(x * baseX / 4.0)),
            static_cast<int>(std::lround(y * metrics.height() / 8.0))};
}

} // namespace

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate,
                                       HWND owner, DLGPROC dialogProc, LPARAM initParam) {
    DialogLayout layout;
    WindowRecord* ownerRecord = FindWindowRecord(owner);
    if ((owner != nullptr && ownerRecord == nullptr) || !ReadTemplate(dialogTemplate, layout)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    RegisterPredefinedClass({kDialogClassName, 0, DialogWindowProc, nullptr, nullptr, nullptr,
                             nullptr, CreateDialogWidget});
    // The position counts from the owner's client area.
    QPoint origin(0, 0);
    if (ownerRecord != nullptr && ownerRecord->client != nullptr) {
        origin = ownerRecord->client->mapToGlobal(QPoint(0, 0));
    }
    const QPoint position = origin + ToPixels(layout.font, layout.x, layout.y);
    const QPoint size = ToPixels(layout.font, layout.cx, layout.cy);
    const HWND dialog = CreateWindowExA(layout.exStyle, kDialogClassName, nullptr,
                                        layout.style & ~WS_VISIBLE, position.x(), position.y(),
                                        size.x(), size.y(), owner, nullptr, instance, &layout);
    const std::shared_ptr<DialogState> state = StateOf(dialog);
    if (state == nullptr) return -1;
    state->procedure = dialogProc;
    state->owner = owner;

    // Qt focuses the first control when the dialog is activated, as a TRUE
    // from WM_INITDIALOG asks; the procedure's choice is not looked at.
    SendMessageA(dialog, WM_INITDIALOG, 0, initParam);
    if (!state->ended && IsWindow(dialog)) {
        state->ownerDisabled = owner != nullptr && EnableWindow(owner, FALSE) == FALSE;
        // A modal dialog shows whether or not its template says WS_VISIBLE.
        ShowWindow(dialog, SW_SHOWNORMAL);
        RunModalLoop([dialog, &state] { return state->ended || !IsWindow(dialog); });
    }
    if (state->ownerDisabled) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    return state->ended ? state->result : 0;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    const std::shared_ptr<DialogState> state = StateOf(dialog);
    if (state == nullptr) return FALSE;
    state->ended = true;
    state->result = result;
    // The owner takes input again at once, so the procedure may activate it.
    if (state->ownerDisabled) EnableWindow(state->owner, TRUE);
    state->ownerDisabled = false;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
