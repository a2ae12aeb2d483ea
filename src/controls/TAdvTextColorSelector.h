// A drop-down of sixteen colour swatches, each with its English hint and a German name for
// screen readers.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <optional>

class SystemColours;

class TAdvTextColorSelector final : public QComboBox {
    Q_OBJECT

public:
    // The colours offered, in their order; the ninth is the system's selection colour.
    static constexpr int ColourCount = 16;

    TAdvTextColorSelector(const SystemColours& systemColours, QWidget* parent = nullptr);

    // Selects the colour's swatch. A colour outside the list selects none and is kept, so
    // that it is given back unchanged unless the user picks another.
    void setSelectedColor(int32_t colour);
    int32_t selectedColor() const;

    int32_t colourAt(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int indexOfColour(int32_t colour) const;

    const SystemColours& m_systemColours;
    int32_t m_outsideColour = 0;
};
