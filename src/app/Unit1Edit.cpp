// The Edit menu: cut, copy, paste and delete for the calculator's fields.
#include "app/Unit1.h"
#include "calc/ClipboardAmount.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "platform/Clipboard.h"
#include "ui/Guard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <cstring>

namespace {

// Only the two calculator field classes count, not classes derived from them.
bool isCalculatorField(const QWidget* widget)
{
    if (widget == nullptr) {
        return false;
    }
    const char* className = widget->metaObject()->className();
    return std::strcmp(className, "TAdvEdit") == 0 || std::strcmp(className, "TAdvEditBtn") == 0;
}

} // namespace

TAdvEdit* TForm1::focusedCalculatorField() const
{
    QWidget* focused = focusWidget();
    if (focused != nullptr && focused == menuBar()) {
        focused = m_focusBeforeMenu;
    }
    return isCalculatorField(focused) ? static_cast<TAdvEdit*>(focused) : nullptr;
}

void TForm1::Bearbeiten1Click(QObject*)
{
    const TAdvEdit* focused = focusedCalculatorField();
    if (focused == nullptr) {
        for (QAction* item : {Ausschneiden1, Kopieren1, Einfgen1, Lschen1}) {
            item->setEnabled(false);
        }
        return;
    }
    const TAdvEdit* field = focused;
    if (field->selectedText().isEmpty()) {
        Ausschneiden1->setEnabled(false);
        Kopieren1->setEnabled(false);
        Lschen1->setEnabled(false);
    } else {
        const QString name = field->objectName();
        const bool changeable =
            name != QLatin1String("AdvEdit2") && name != QLatin1String("AdvEditBtn3");
        Kopieren1->setEnabled(true);
        Ausschneiden1->setEnabled(changeable);
        Lschen1->setEnabled(changeable);
    }
    Einfgen1->setEnabled(m_services.clipboard->hasText());
}

void TForm1::Ausschneiden1Click(QObject*)
{
    if (TAdvEdit* field = focusedCalculatorField()) {
        if (field->isReadOnly() || !field->hasSelectedText()) {
            return;
        }
        m_services.clipboard->setText(field->selectedText().toStdString());
        field->del();
    }
}

void TForm1::Kopieren1Click(QObject*)
{
    if (TAdvEdit* field = focusedCalculatorField()) {
        if (field->hasSelectedText()) {
            m_services.clipboard->setText(field->selectedText().toStdString());
        }
    }
}

void TForm1::Einfgen1Click(QObject*)
{
    if (TAdvEdit* field = focusedCalculatorField()) {
        // Cleaned as copied amounts need it; then the field's own rules decide what a paste
        // may insert, and a refused paste is heard.
        const std::optional<std::string> text =
            m_services.clipboard->boundedText(ClipboardAmountLimit);
        field->pasteFromClipboard(text ? std::optional<QString>(QString::fromStdString(*text))
                                       : std::nullopt);
    }
}

void TForm1::Lschen1Click(QObject*)
{
    if (TAdvEdit* field = focusedCalculatorField()) {
        if (!field->isReadOnly()) {
            field->del();
        }
    }
}

QAction* TForm1::editActionFor(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (QAction* item : {Ausschneiden1, Kopieren1, Einfgen1, Lschen1}) {
        if (item->shortcut() == pressed) {
            return item;
        }
    }
    return nullptr;
}

void TForm1::watchEditShortcuts()
{
    // A field would take these keys for its own clipboard commands; the Edit menu takes
    // them instead, so its enabled states decide.
    for (QWidget* field : {static_cast<QWidget*>(AdvEditBtn1), static_cast<QWidget*>(AdvEditBtn2),
                           static_cast<QWidget*>(AdvEdit1), static_cast<QWidget*>(AdvEditBtn3),
                           static_cast<QWidget*>(AdvEdit2)}) {
        field->installEventFilter(this);
    }
    for (QAction* item : {Ausschneiden1, Kopieren1, Einfgen1, Lschen1}) {
        item->installEventFilter(this);
    }
    // The menu bar takes the focus when a menu is opened by keyboard, while the menu's popup
    // is open, so no focus change is reported then: the last control of this window that had
    // the focus before is the one the Edit menu works on.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now != menuBar() && now->window() == this) {
            m_focusBeforeMenu = now;
        }
    });
    // The states are worked out when the menu opens or a shortcut comes; in between every
    // item stays enabled, so that the shortcut reaches the item and is judged afresh.
    QObject::connect(Bearbeiten1, &QMenu::aboutToHide, this, [this] {
        for (QAction* item : {Ausschneiden1, Kopieren1, Einfgen1, Lschen1}) {
            item->setEnabled(true);
        }
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        // Leaving the override unaccepted lets the shortcut go to the Edit item.
        return editActionFor(*static_cast<QKeyEvent*>(event)) != nullptr;
    }
    if (event->type() == QEvent::Shortcut) {
        auto* item = qobject_cast<QAction*>(watched);
        if (item != nullptr && item->parent() == Bearbeiten1) {
            bool enabled = false;
            runGuarded(this, [&] {
                Bearbeiten1Click(Bearbeiten1);
                enabled = item->isEnabled();
            });
            for (QAction* other : {Ausschneiden1, Kopieren1, Einfgen1, Lschen1}) {
                other->setEnabled(true);
            }
            return !enabled; // a disabled item's shortcut does nothing
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::MwSt19Regelsatz1Click(QObject*)
{
    AdvEdit1->replaceAsTyped(QStringLiteral("19"));
}

void TForm1::MwSt7ermigt1Click(QObject*)
{
    AdvEdit1->replaceAsTyped(QStringLiteral("7"));
}
