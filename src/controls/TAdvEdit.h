// An edit field with an accepted-character set, a label at its left, a suffix,
// a highlighted modified mark and an entry history with completion.
#pragma once

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

class QCompleter;
class QPainter;
class QStringListModel;

class TAdvEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TAdvEdit(QWidget* parent = nullptr);
    ~TAdvEdit() override;

    // Called for every typed printable character before it is inserted; setting the
    // character to QChar() discards it.
    std::function<void(TAdvEdit& sender, QChar& key)> OnKeyPress;
    // The short signal that a typed character or a paste was refused; the system beep by
    // default.
    std::function<void()> OnRefused;
    // Turns text taken from the clipboard into what the field's rules should see (copied
    // amounts carry line breaks and no-break spaces); the text as it is when unset.
    std::function<QString(const QString&)> OnCleanPaste;
    // Reads the clipboard (not the X selection) for a paste by key or context menu, bounded
    // in size and time; nothing when it holds no text or more than an amount could be.
    // Qt's clipboard, unbounded, when unset.
    std::function<std::optional<QString>()> OnReadClipboard;
    // The same for the X selection pasted by the middle button.
    std::function<std::optional<QString>()> OnReadSelection;

    // Typed characters outside the set are refused, and so is a paste whose result would
    // hold one. Backspace and editing keys always work.
    void setValidChars(const QString& characters);
    QString validChars() const { return m_validChars; }

    // A label placed at the left of the field, vertically centred.
    void setLabelCaption(const QString& caption);
    QLabel* label() const { return m_label; }

    // Shown after the text but not part of it.
    void setSuffix(const QString& suffix);
    QString suffix() const { return m_suffix; }

    // While on, a field the user has changed draws its text in the modified colour.
    void setShowModified(bool on);
    bool showModified() const { return m_showModified; }
    void setModifiedColor(const QColor& colour);
    QColor modifiedColor() const { return m_modifiedColor; }
    void clearModified();
    // Whether the field shows its text in the modified colour now.
    bool modifiedMarkShown() const { return m_markShown; }

    // Off: the text cannot be typed into or pasted, but the field stays enabled.
    void setEditorEnabled(bool enabled);
    bool editorEnabled() const { return !isReadOnly(); }

    // Remembers the distinct texts the field held when it lost the focus and offers them
    // as completions while typing.
    void setLookupHistory(bool on);
    QStringList history() const;
    // Entries the history offers before the field has held them.
    void addHistoryEntries(const QStringList& entries);
    // The completer over the history, made at its first use (nullptr while the history is
    // off): its list window is a good part of a start's memory, and many runs never need it.
    QCompleter* historyCompleter();

    // Pastes the text as the user's own change, unless the result would hold a refused
    // character; then the field stays as it was. Returns whether it was pasted. Every way
    // text comes in but typing ends here: the clipboard, the completion list, assistive tools.
    bool pasteText(const QString& text);
    // A paste of clipboard text: cleaned by OnCleanPaste, then pasteText; a refused paste, or
    // no text (a clipboard too long for any amount), gives the refusal signal.
    bool pasteFromClipboard(const std::optional<QString>& text);
    // Puts the text in place of the field's as if the user had typed it over (marked as
    // changed, told to a screen reader), without offering completions for it.
    bool replaceAsTyped(const QString& text);
    // Shown for a few seconds beside a field that refused a paste.
    static QString refusedPasteNote() { return QStringLiteral("Keine Zahl in der Zwischenablage"); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(bool paste);
    void showRefusedPasteNote();
    bool acceptsAll(const QString& text) const;
    // The clipboard's text in that mode, or nothing when it is longer than any amount.
    std::optional<QString> clipboardText(QClipboard::Mode mode) const;
    void placeLabel();
    void refreshHighlight();
    void rememberText();
    // Runs a typed character through the key handler and the accepted set; a null
    // character means refused.
    QChar filterTyped(QChar typed);
    // Typed text, whatever the modifiers: each character through filterTyped.
    void typeText(QKeyEvent* event);
    // Offers the history entries that begin with the text, unless the only one is the text.
    void offerCompletions();
    void takeCompletion(const QString& entry);
    void clickBesideList(const QMouseEvent& press, const QWidget* list);
    // A text too long for the field shows whole in its tooltip.
    void refreshOverflowTip();
    // Where the line edit draws its text, and whether text and suffix fit in there.
    QRect textArea() const;
    bool textFits() const;
    // Without the focus, a text that does not fit ends in an ellipsis where it is cut, so
    // that the part shown cannot be taken for a shorter number.
    void paintElided();
    // A changed field whose chosen colour cannot be told from the field's background gets a
    // line under its text as well, in the text colour of the desktop.
    bool needsChangedCue() const;
    void paintChangedCue(QPainter& painter, int textWidth) const;

    QString m_validChars;
    QString m_suffix;
    QPointer<QLabel> m_label;
    bool m_showModified = false;
    bool m_markShown = false;
    bool m_refusalTold = false;
    bool m_offerCompletions = true;
    bool m_settingPalette = false;
    QColor m_modifiedColor;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_historyModel = nullptr;
};
