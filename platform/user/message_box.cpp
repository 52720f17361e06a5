// MessageBoxA as a real QMessageBox. While it is open a modal loop keeps
// dispatching messages, so other windows still paint; Qt's modality keeps
// input from the owner (or, task-modal, from every window).
#include "platform/kernel/refused_call.h"
#include "platform/user/ansi_text.h"
#include "platform/user/frame_hints.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_registry.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr UINT kButtonMask = 0x0000000F;
constexpr UINT kIconMask = 0x000000F0;
constexpr UINT kIconQuestion = 0x00000020;
// The system's message boxes: a caption with a close button, no minimise or
// maximise button.
constexpr DWORD kMessageBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

QMessageBox::Icon IconOf(UINT type) {
    switch (type & kIconMask) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case kIconQuestion:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    UINT buttons = type & kButtonMask;
    if (buttons != MB_OK && buttons != MB_OKCANCEL) {
        ReportRefusedCall("MessageBoxA", "type", type);
        return 0;
    }
    WindowRecord* ownerRecord = FindWindowRecord(owner);
    QWidget* parent = ownerRecord != nullptr && ownerRecord->widget != nullptr
                          ? ownerRecord->widget->window()
                          : nullptr;
    QMessageBox box(
        IconOf(type), caption == nullptr ? QStringLiteral("Error") : TextFromAnsi(caption),
        MultiLineTextFromAnsi(text),
        buttons == MB_OK ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel, parent);
    // The owner's window stays the box's transient parent (setWindowFlags keeps it).
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                       Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setTextFormat(Qt::PlainText);
    // Esc answers Cancel where there is one, else OK.
    box.setEscapeButton(buttons == MB_OK ? QMessageBox::Ok : QMessageBox::Cancel);
    box.setWindowModality((type & MB_TASKMODAL) || parent == nullptr ? Qt::ApplicationModal
                                                                     : Qt::WindowModal);
    bool closed = false;
    QObject::connect(&box, &QMessageBox::finished, [&closed] { closed = true; });
    SetFrameHints(&box, kMessageBoxStyle);
    box.show();
    RunModalLoop([&closed] { return closed; });
    bool cancelled =
        buttons == MB_OKCANCEL && box.clickedButton() == box.button(QMessageBox::Cancel);
    // Focus goes back to the owner, not to the root window.
    if (parent != nullptr) parent->activateWindow();
    return cancelled ? IDCANCEL : IDOK;
}
