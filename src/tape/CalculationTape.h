// The calculation tape: every completed calculation of the run, in memory only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

// One calculation as the program showed it: amounts already formatted by the options in force.
struct TapeRow {
    std::string time;     // "14:03:27"
    std::string net;      // Netto
    std::string rate;     // MwSt-Satz
    std::string share;    // MwSt-Anteil
    std::string gross;    // Brutto
    std::string computed; // what was computed: "Brutto", "Netto", "MwSt-Satz", "Zwischenablage"
};

// What "berechnet" says for each kind of calculation.
namespace TapeComputed {
inline constexpr const char* Gross = "Brutto";
inline constexpr const char* Net = "Netto";
inline constexpr const char* Rate = "MwSt-Satz";
inline constexpr const char* Clipboard = "Zwischenablage";
} // namespace TapeComputed

class CalculationTape final {
public:
    // Amounts are business data: the tape keeps a bounded number, the oldest go first.
    static constexpr std::size_t MaxRows = 10000;

    // Told before and after each change, so a view can follow it step by step.
    enum class Change { DropFirst, Append, Clear };
    using Observer = std::function<void(Change change, bool done)>;

    explicit CalculationTape(std::size_t maxRows = MaxRows);

    void append(TapeRow row);
    void clear();

    // Whether a row was added that has been neither copied nor saved since: closing the
    // program would lose it.
    bool holdsRowsNotHandedOn() const { return m_notHandedOn > 0; }
    // The row at `index` went to the clipboard or into a file.
    void markHandedOn(std::size_t index);
    void markAllHandedOn();

    const std::deque<TapeRow>& rows() const { return m_rows; }
    // Rows that had to go since the last clear, to keep within the cap.
    std::size_t droppedRows() const { return m_dropped; }
    std::size_t maxRows() const { return m_maxRows; }

    void setObserver(Observer observer) { m_observer = std::move(observer); }

private:
    void tell(Change change, bool done) const;

    std::size_t m_maxRows;
    std::deque<TapeRow> m_rows;
    std::deque<bool> m_handedOn; // one per row
    std::size_t m_notHandedOn = 0;
    std::size_t m_dropped = 0;
    Observer m_observer;
};
