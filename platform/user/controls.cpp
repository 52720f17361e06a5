// The "edit" and "button" controls as Qt widgets. A button click reaches the
// parent as WM_COMMAND with the button's id, posted like all input.
#include "platform/user/controls.h"

#include "platform/user/ansi_text.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {

constexpr WORD kButtonClicked = 0; // BN_CLICKED
// QLineEdit keeps this many pixels clear on either side of its text.
constexpr int kEditTextMargin = 2;

// Without ES_AUTOHSCROLL an edit control takes no character that would not
// fit its width, and beeps at each one it refuses; typing and pasting are
// refused where the text would scroll, so the whole text is always in view.
class EditControl : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    // Whether the text shows without scrolling: QLineEdit scrolls once the
    // text and the cursor's pixel are wider than its contents less the margins.
    bool ShowsWhole(const QString& text) const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        const int room = contents.marginsRemoved(textMargins()).width() - 2 * kEditTextMargin -
                         style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
        return fontMetrics().horizontalAdvance(text) <= room;
    }
    void NoteRefusal() { refused_ = true; }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Enter only checks the text, which WM_SETTEXT may have made wider than
        // the field: no character is refused then.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        refused_ = false;
        QLineEdit::keyPressEvent(event);
        if (refused_ && !enter) QApplication::beep();
    }

  private:
    bool refused_ = false;
};

class FitsWidthValidator : public QValidator {
  public:
    explicit FitsWidthValidator(EditControl* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& text, int&) const override {
        if (edit_->ShowsWhole(text)) return Acceptable;
        edit_->NoteRefusal();
        return Invalid;
    }

  private:
    EditControl* edit_;
};

// Controls created without WM_SETFONT show the system font, not their parent's.
QFont SystemFont() {
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QWidget* CreateEdit(WindowRecord& w, QWidget* parentWidget, const CREATESTRUCTA& create) {
    auto* edit = new EditControl(TextFromAnsi(create.lpszName), parentWidget);
    edit->setFont(SystemFont());
    edit->setFrame((create.style & WS_BORDER) != 0 || (create.dwExStyle & WS_EX_STATICEDGE) != 0);
    if ((create.style & ES_AUTOHSCROLL) == 0) edit->setValidator(new FitsWidthValidator(edit));
    edit->setGeometry(create.x, create.y, create.cx, create.cy);
    w.client = edit;
    return edit;
}

QWidget* CreateButton(WindowRecord& w, QWidget* parentWidget, const CREATESTRUCTA& create) {
    auto* button = new QPushButton(TextFromAnsi(create.lpszName), parentWidget);
    button->setFont(SystemFont());
    // Enter belongs to the dialog manager, which reports it as IDOK.
    button->setAutoDefault(false);
    button->setGeometry(create.x, create.y, create.cx, create.cy);
    const HWND handle = w.handle;
    QObject::connect(button, &QPushButton::clicked, [handle] {
        if (!AcceptsInput(handle)) return;
        const WindowRecord* b = FindWindowRecord(handle);
        PostToQueue(b->parent, WM_COMMAND, (WPARAM{kButtonClicked} << 16) | (b->id & 0xFFFF),
                    reinterpret_cast<LPARAM>(handle));
    });
    w.client = button;
    return button;
}

} // namespace

void RegisterControlClasses() {
    RegisterPredefinedClass(
        {"edit", 0, DefWindowProcA, nullptr, nullptr, nullptr, nullptr, CreateEdit});
    RegisterPredefinedClass(
        {"button", 0, DefWindowProcA, nullptr, nullptr, nullptr, nullptr, CreateButton});
}
