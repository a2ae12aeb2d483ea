// A drop-down of sixteen colour swatches, each with its English hint.
#include "controls/TAdvTextColorSelector.h"

#include "config/ColourText.h"

#include <QPainter>
#include <QPixmap>

#include <array>
#include <string_view>

namespace {

struct Offered {
    std::string_view name;
    const char* hint;
};

// The ninth entry's hint says "White", yet it stands for the selection colour.
constexpr std::array<Offered, TAdvTextColorSelector::ColourCount> OfferedColours{{
    {"clBlack", "Black"},
    {"clGray", "Gray"},
    {"clMaroon", "Maroon"},
    {"clOlive", "Olive"},
    {"clGreen", "Green"},
    {"clTeal", "Teal"},
    {"clNavy", "Navy"},
    {"clPurple", "Purple"},
    {"clHighlight", "White"},
    {"clSilver", "Silver"},
    {"clRed", "Red"},
    {"clYellow", "Yellow"},
    {"clLime", "Lime"},
    {"clAqua", "Aqua"},
    {"clBlue", "Blue"},
    {"clFuchsia", "Fuchsia"},
}};

QIcon Swatch(const Rgb& colour, QSize size)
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
        const int32_t colour = ColourFromText(offered.name);
        addItem(Swatch(ResolveColour(colour, m_systemColours), iconSize()), QString(), colour);
        const int index = count() - 1;
        setItemData(index, QString::fromLatin1(offered.hint), Qt::ToolTipRole);
        setItemData(index, QString::fromLatin1(offered.hint), Qt::AccessibleTextRole);
    }
    // The hint of the chosen colour, also when the list is closed.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        setToolTip(index >= 0 ? itemData(index, Qt::ToolTipRole).toString() : QString());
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
