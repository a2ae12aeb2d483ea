/*
 * A modeless window that shows the calculation tape through a TapeTableModel, with sums per rate,
 * a row count and buttons to copy, save, clear and close. Copying puts the chosen rows (the
 * selection, or every row when nothing is selected) on the clipboard as tab text. Saving replaces
 * the chosen file with every row as CSV. Both mark rows as handed on, so the tape can tell what
 * closing would lose. The model's insert, remove and reset signals keep the count and sums
 * current. The window's place is read from the configuration file at its first showing and written
 * back each time it hides.
 */
#include "tape/TapeWindow.h"

#include "config/ProfileFile.h"
#include "controls/ReturnPressesButton.h"
#include "controls/SpokenResult.h"
#include "platform/Clipboard.h"
#include "platform/FileReplacement.h"
#include "platform/MessageService.h"
#include "tape/TapeSums.h"
#include "tape/TapeTableModel.h"
#include "tape/TapeText.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>

namespace {

// Our own section: readers of kelta.ini that do not know it pass it by.
constexpr std::string_view PlaceSection = "Rechenstreifen";

// Counts are always grouped the German way, whatever the system locale: 10000 becomes "10.000".
QString germanCount(std::size_t count)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(static_cast<qulonglong>(count));
}

} // namespace

TapeWindow::TapeWindow(CalculationTape& tape, TapeWindowServices services, QWidget* parent)
    : QDialog(parent), m_tape(tape), m_services(std::move(services))
{
    setObjectName(QStringLiteral("Rechenstreifen"));
    setWindowTitle(QStringLiteral("Rechenstreifen"));
    setModal(false);
    // A plain window, not a dialog: the window system keeps a dialog above the program's
    // other windows even without a parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // The model is the window's child and goes with it, releasing the tape's observer slot as it
    // does.
    m_model = new TapeTableModel(m_tape, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("TapeTable"));
    m_table->setAccessibleName(QStringLiteral("Rechenstreifen"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons; the arrow keys move between cells.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Date and time on one line.
    m_table->setWordWrap(false);
    // Called after setModel, so the header has sections to size.
    fitColumns();
    // The filter lets eventFilter see Ctrl+C and Ctrl+A before the table does.
    m_table->installEventFilter(this);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("TapeStatus"));
    m_sums = new QLabel(this);
    m_sums->setObjectName(QStringLiteral("TapeSums"));
    m_sums->setAccessibleName(QStringLiteral("Summen je Steuersatz"));
    m_sums->setTextFormat(Qt::PlainText);
    m_sums->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* copy = new QPushButton(QStringLiteral("&Kopieren"), this);
    auto* save = new QPushButton(QStringLiteral("&Speichern unter..."), this);
    auto* clear = new QPushButton(QStringLiteral("&Leeren"), this);
    auto* close = new QPushButton(QStringLiteral("S&chließen"), this);
    for (QPushButton* button : {copy, save, clear, close}) {
        button->setAutoDefault(false); // Return in the table presses nothing
        pressWithReturn(*button);      // but on a focused button it presses that one
    }
    copy->setObjectName(QStringLiteral("CopyButton"));
    save->setObjectName(QStringLiteral("SaveButton"));
    clear->setObjectName(QStringLiteral("ClearButton"));
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(copy, &QPushButton::clicked, this, &TapeWindow::copyRows);
    connect(save, &QPushButton::clicked, this, &TapeWindow::saveAs);
    connect(clear, &QPushButton::clicked, this, &TapeWindow::clearTape);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_sums);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // A new row updates the count and sums and scrolls to the newest row. Removals and resets only
    // update.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        updateStatus();
        m_table->scrollToBottom();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TapeWindow::updateStatus);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TapeWindow::updateStatus);
    updateStatus();
    // Wide enough for every column at the font in force, and at least the designed size.
    const QHeaderView* header = m_table->horizontalHeader();
    // The last column starts at its section position and needs the wider of its title and
    // "Zwischenablage", the longest text the column shows, plus 32 pixels. Adding the layout
    // margins on both sides and 4 more gives the width, at least 640; the height starts at 320.
    const int lastTitle = header->fontMetrics().horizontalAdvance(
        m_model->headerData(m_model->columnCount() - 1, Qt::Horizontal, Qt::DisplayRole)
            .toString());
    const int columns =
        header->sectionPosition(m_model->columnCount() - 1) +
        std::max(lastTitle,
                 m_table->fontMetrics().horizontalAdvance(QStringLiteral("Zwischenablage"))) +
        32;
    resize(std::max(640, columns + 2 * layout->contentsMargins().left() + 4), 320);
}

TapeWindow::~TapeWindow() = default;

void TapeWindow::showTape()
{
    // The stored place is restored only at the first showing. Later showings keep wherever the
    // window was, since hiding stores it anyway.
    if (!m_placeRestored) {
        m_placeRestored = true;
        restorePlace();
    }
    show();
    raise();
    activateWindow();
    m_table->setFocus(Qt::OtherFocusReason);
    // Set only when there is no current cell, so a reader's place survives later showings.
    if (!m_table->currentIndex().isValid() && m_model->rowCount() > 0) {
        // The newest calculation is where a reader starts, without selecting it.
        m_table->selectionModel()->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0),
                                                   QItemSelectionModel::NoUpdate);
    }
}

// Collects the rows of every selected cell in a std::set, which removes duplicates (a selected row
// selects each of its cells) and sorts the rows in ascending order. With no selection every row is
// chosen. Rows at or beyond the tape's end are left out.
std::vector<std::size_t> TapeWindow::chosenIndices() const
{
    std::set<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes()) {
        selected.insert(index.row());
    }
    std::vector<std::size_t> indices;
    const std::size_t size = m_tape.rows().size();
    if (selected.empty()) {
        for (std::size_t row = 0; row < size; ++row) {
            indices.push_back(row);
        }
        return indices;
    }
    for (const int row : selected) {
        if (row >= 0 && static_cast<std::size_t>(row) < size) {
            indices.push_back(static_cast<std::size_t>(row));
        }
    }
    return indices;
}

std::vector<const TapeRow*> TapeWindow::chosenRows() const
{
    std::vector<const TapeRow*> rows;
    for (const std::size_t index : chosenIndices()) {
        // These are pointers into the tape's deque and hold only until the tape changes, so
        // callers use them at once.
        rows.push_back(&m_tape.rows()[index]);
    }
    return rows;
}

void TapeWindow::copyRows()
{
    const std::vector<std::size_t> indices = chosenIndices();
    m_services.clipboard->setText(tapeAsTabText(chosenRows()));
    // Only the copied rows are marked; the rest stay unflagged.
    for (const std::size_t index : indices) {
        m_tape.markHandedOn(index);
    }
    // What a sighted user sees happen: nothing, so a screen reader is told.
    speakToScreenReader(this,
                        indices.size() == 1
                            ? QStringLiteral("1 Zeile kopiert")
                            : QStringLiteral("%1 Zeilen kopiert").arg(germanCount(indices.size())));
}

void TapeWindow::saveAs()
{
    // Without a chooser, or when the dialog is cancelled, the path is empty and nothing is
    // written.
    const QString path = m_services.chooseSaveFile ? m_services.chooseSaveFile(this) : QString();
    if (path.isEmpty()) {
        return;
    }
    // encodeName gives the path in the file system's encoding, for stat and replaceFile.
    const std::string target = QFile::encodeName(path).toStdString();
    // Saving writes every row, whatever is selected.
    std::vector<const TapeRow*> rows;
    for (const TapeRow& row : m_tape.rows()) {
        rows.push_back(&row);
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // An existing path that is not a regular file, such as a folder, is refused before anything is
    // written.
    if (exists && !S_ISREG(existing.st_mode)) {
        m_services.messages->showMessage("Fehler",
                                         "Die Datei \"" + path.toStdString() +
                                             "\" konnte nicht gespeichert werden: an dieser Stelle "
                                             "liegt keine gewöhnliche Datei.",
                                         MessageIcon::Error);
        return;
    }
    // errno is cleared so that a failure that sets no error shows "Schreibfehler" rather than an
    // error left over from before.
    errno = 0;
    // Written beside the target and renamed over it: never half a file.
    const bool written = replaceFile(target, tapeAsCsv(rows), exists ? &existing : nullptr);
    if (written) {
        // Only a successful write marks every row as handed on; after a failure the tape still
        // counts them as unsaved.
        m_tape.markAllHandedOn();
    } else {
        const int failure = errno;
        m_services.messages->showMessage("Fehler",
                                         "Die Datei \"" + path.toStdString() +
                                             "\" konnte nicht gespeichert werden (" +
                                             (failure != 0 ? std::string(std::strerror(failure))
                                                           : std::string("Schreibfehler")) +
                                             ").",
                                         MessageIcon::Error);
    }
}

void TapeWindow::clearTape()
{
    // An empty tape asks nothing. Without askYesNo the tape is cleared without asking.
    if (m_tape.rows().empty()) {
        return;
    }
    if (m_services.askYesNo &&
        !m_services.askYesNo(this, QStringLiteral("Alle Zeilen des Rechenstreifens löschen?"))) {
        return;
    }
    m_tape.clear();
    speakToScreenReader(this, QStringLiteral("Rechenstreifen geleert"));
}

void TapeWindow::updateStatus()
{
    // One row takes the singular form. The note about dropped rows appears only after the cap has
    // forced some out since the last clear.
    QString text = m_tape.rows().size() == 1
                       ? QStringLiteral("1 Berechnung")
                       : QStringLiteral("%1 Berechnungen").arg(germanCount(m_tape.rows().size()));
    if (m_tape.droppedRows() > 0) {
        text += QStringLiteral("; die ältesten %1 wurden entfernt, der Rechenstreifen hält "
                               "höchstens %2 Zeilen.")
                    .arg(germanCount(m_tape.droppedRows()), germanCount(m_tape.maxRows()));
    }
    m_status->setText(text);
    // The sums are recomputed over all rows at every update.
    const QString sums = QString::fromStdString(tapeSumsText(
        tapeSums(m_tape.rows(), m_services.decimalSeparator, m_services.groupSeparator)));
    m_sums->setText(sums);
    // The name says what the text is; a screen reader reads the sums with it.
    m_sums->setAccessibleDescription(sums);
    // The sums line is hidden while the tape is empty.
    m_sums->setVisible(!m_tape.rows().empty());
}

// Every column but the last is sized to the largest of three widths: the designed width (not for
// the time column), a sample of the widest content, and the title with its margins.
void TapeWindow::fitColumns()
{
    // Measured from samples, not from the rows: measuring contents would cost a pass over
    // every row at each new calculation. The widest amount a field shows: 15 digits, grouped.
    constexpr int DesignedWidth = 96;
    const QString time = QStringLiteral("88.88.8888 88:88:88");
    const QString amount = QStringLiteral("-8.888.888.888.888,88");
    QHeaderView* header = m_table->horizontalHeader();
    QStyle* style = m_table->style();
    // The text's margins in the cell, the grid line and a pixel for rounding.
    const int cellMargin =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 2;
    const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics cells = m_table->fontMetrics();
    const QFontMetrics titles = header->fontMetrics();
    // The last column, what was computed, takes the rest of the width.
    for (int column = 0; column + 1 < m_model->columnCount(); ++column) {
        const QString title =
            m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // The time column is measured with its own sample plus 16 pixels; amount columns use the
        // amount sample and the cell margin.
        const int content = column == 0 ? cells.horizontalAdvance(time) + 16
                                        : cells.horizontalAdvance(amount) + cellMargin;
        header->resizeSection(
            column, std::max({column == 0 ? 0 : DesignedWidth, content,
                              titles.horizontalAdvance(title) + headerMargin + cellMargin}));
    }
}

void TapeWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The samples' widths depend on font and style, so either change measures the columns again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitColumns();
    }
}

// ShortcutOverride is accepted so that no shortcut takes the key and it reaches the table as a
// KeyPress. The action runs only on that KeyPress, so it happens once per press.
bool TapeWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+C copies rows as the button does, not the current cell alone; no shortcut of the
    // main window's Edit menu may take the key first.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == m_table && key && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            copyRows();
        }
        return true;
    }
    // Ctrl+A marks every row, and says so.
    if (watched == m_table && key &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            m_table->selectAll();
            speakToScreenReader(this, QStringLiteral("alles markiert"));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TapeWindow::hideEvent(QHideEvent* event)
{
    // The place is stored on every hide, and closing hides the window too.
    storePlace();
    QDialog::hideEvent(event);
}

void TapeWindow::restorePlace()
{
    // Without a configuration file the window keeps the constructor's size and the window system's
    // placement.
    if (m_services.configFile.empty()) {
        return;
    }
    const std::string& file = m_services.configFile;
    const int width = readProfileInt(file, PlaceSection, "Width", 0);
    const int height = readProfileInt(file, PlaceSection, "Height", 0);
    const int left = readProfileInt(file, PlaceSection, "Left", 0);
    const int top = readProfileInt(file, PlaceSection, "Top", 0);
    // The size is clamped: a stored width of 100 gives 320. It is applied only when both values
    // are above 0, so missing keys, read as 0, keep the constructor's size.
    const QSize size(std::clamp(width, 320, 4000), std::clamp(height, 200, 4000));
    if (width > 0 && height > 0) {
        resize(size);
    }
    const QRect wanted(QPoint(left, top), size);
    // Only a place where the window can be seen: a screen may have gone since.
    for (const QScreen* screen : QGuiApplication::screens()) {
        // width > 0 stands for "a place was stored". The stored place counts if it touches any
        // screen's available area, even only in part.
        if (width > 0 && screen->availableGeometry().intersects(wanted)) {
            move(wanted.topLeft());
            return;
        }
    }
    // With no usable stored place and a main window given, the window goes beside the main window.
    if (QWidget* main = m_services.beside) {
        // Beside the main window the first time; the frame is measured on the main window,
        // since this one has none before it is shown.
        const QRect frame = main->frameGeometry();
        const QRect client = main->geometry();
        // The main window's frame minus its client area is added to this window's size, so the
        // whole frame is placed.
        const QSize margins(frame.width() - client.width(), frame.height() - client.height());
        const QScreen* screen = main->screen();
        const QRect available = screen ? screen->availableGeometry() : frame;
        move(placeBeside(frame, this->size() + margins, available));
    }
}

// Tries four places in turn: right of, left of, below and above the main window, each pushed onto
// the available area. It takes the first one that overlaps the main window nowhere and fits wholly
// on screen; otherwise it takes the one with the least overlap, the earlier on a tie. Example:
// main at x 0 to 999, an available width of 1920, size 640: the right place x = 1008 ends at 1648
// and is taken.
QPoint placeBeside(const QRect& main, const QSize& size, const QRect& available)
{
    constexpr int Gap = 8;
    // Along the main window's edge, pushed onto the screen where it would stick out.
    const auto onScreen = [&](QPoint place) {
        place.setX(std::clamp(place.x(), available.left(),
                              std::max(available.left(), available.right() + 1 - size.width())));
        place.setY(std::clamp(place.y(), available.top(),
                              std::max(available.top(), available.bottom() + 1 - size.height())));
        return place;
    };
    const QPoint candidates[] = {
        onScreen({main.right() + 1 + Gap, main.top()}),
        onScreen({main.left() - Gap - size.width(), main.top()}),
        onScreen({main.left(), main.bottom() + 1 + Gap}),
        onScreen({main.left(), main.top() - Gap - size.height()}),
    };
    QPoint best = candidates[0];
    long long leastCovered = -1;
    for (const QPoint& place : candidates) {
        const QRect window(place, size);
        const QRect covered = window.intersected(main);
        // An empty intersection counts as 0 overlap; the multiplication in long long cannot
        // overflow int.
        const long long area =
            covered.isEmpty() ? 0 : static_cast<long long>(covered.width()) * covered.height();
        if (area == 0 && available.contains(window)) {
            return place;
        }
        if (leastCovered < 0 || area < leastCovered) {
            leastCovered = area;
            best = place;
        }
    }
    return best;
}

void TapeWindow::storePlace() const
{
    if (m_services.configFile.empty()) {
        return;
    }
    ProfileUpdate update(m_services.configFile);
    update.setInt(PlaceSection, "Left", x());
    update.setInt(PlaceSection, "Top", y());
    update.setInt(PlaceSection, "Width", width());
    update.setInt(PlaceSection, "Height", height());
    // commit's result is not checked.
    update.commit(); // a place not kept is no loss worth a message
}

// Returns the first selected path, or an empty string when the dialog is cancelled. The suggested
// name is "Rechenstreifen.csv", and ".csv" is added when the typed name has no suffix.
QString chooseCsvFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Rechenstreifen speichern unter"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("CSV-Dateien (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("Rechenstreifen.csv"));
    // Asks before replacing a file (on by default; said here because it matters).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool confirmWithYesNo(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Rechenstreifen"), question,
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    // "Nein" is both the default and the escape button, so Return or Escape keeps the tape; only
    // "Ja" returns true.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
