// A drop-down of sixteen colour swatches, each with its English hint.
#include "controls/TAdvTextColorSelector.h"

#include "colour/ColourText.h"
#include "controls/SpokenResult.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPixmap>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <array>
#include <string_view>

namespace {

struct Offered {
    std::string_view name;
    const char* hint;
    const char* spoken; // UTF-8
};

// The ninth entry's hint says "White", yet it stands for the selection colour, and so it is
// named for a screen reader.
constexpr std::array<Offered, TAdvTextColorSelector::ColourCount> OfferedColours{{
    {"clBlack", "Black", "Schwarz"},
    {"clGray", "Gray", "Grau"},
    {"clMaroon", "Maroon", "Kastanienbraun"},
    {"clOlive", "Olive", "Olivgrün"},
    {"clGreen", "Green", "Grün"},
    {"clTeal", "Teal", "Blaugrün"},
    {"clNavy", "Navy", "Marineblau"},
    {"clPurple", "Purple", "Violett"},
    {"clHighlight", "White", "Markierungsfarbe"},
    {"clSilver", "Silver", "Silber"},
    {"clRed", "Red", "Rot"},
    {"clYellow", "Yellow", "Gelb"},
    {"clLime", "Lime", "Hellgrün"},
    {"clAqua", "Aqua", "Cyan"},
    {"clBlue", "Blue", "Blau"},
    {"clFuchsia", "Fuchsia", "Magenta"},
}};

// The list shows swatches only: the names are there for screen readers.
class SwatchOnlyDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
    }
};

QIcon swatchIcon(const Rgb& colour, QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(colour.red, colour.green, colour.blue));
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

} // namespace

TAdvTextColorSelector::TAdvTextColorSelector(const SystemColours& systemColours, QWidget* parent)
    : QComboBox(parent), m_systemColours(systemColours)
{
    setIconSize(QSize(26, 12));
    for (const Offered& offered : OfferedColours) {
        const int32_t colour = colourFromText(offered.name);
        // The item's text is its German name: Qt reads the current text as the box's name.
        const QString spoken = QString::fromUtf8(offered.spoken);
        addItem(swatchIcon(resolveColour(colour, m_systemColours), iconSize()), spoken, colour);
        const int index = count() - 1;
        setItemData(index, QString::fromLatin1(offered.hint), Qt::ToolTipRole);
        setItemData(index, spoken, Qt::AccessibleTextRole);
    }
    view()->setItemDelegate(new SwatchOnlyDelegate(view()));
    // The hint of the chosen colour, also when the list is closed; a screen reader gets its
    // German name.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        setToolTip(index >= 0 ? itemData(index, Qt::ToolTipRole).toString() : QString());
        setAccessibleDescription(index >= 0 ? itemText(index) : QString());
        // Up and Down change the colour with the list closed: the new one is told.
        if (index >= 0 && hasFocus() && !view()->isVisible()) {
            speakToScreenReader(window(), itemText(index));
        }
    });
    setCurrentIndex(indexOfColour(clRed));
}

int32_t TAdvTextColorSelector::colourAt(int index) const
{
    return itemData(index).toInt();
}

int TAdvTextColorSelector::indexOfColour(int32_t colour) const
{
    return findData(colour);
}

void TAdvTextColorSelector::setSelectedColor(int32_t colour)
{
    const int index = indexOfColour(colour);
    m_outsideColour = colour;
    setCurrentIndex(index);
}

int32_t TAdvTextColorSelector::selectedColor() const
{
    return currentIndex() >= 0 ? colourAt(currentIndex()) : m_outsideColour;
}

void TAdvTextColorSelector::paintEvent(QPaintEvent*)
{
    // The swatch alone, as before the items had names.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
