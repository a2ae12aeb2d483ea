#include "tape/CalculationTape.h"

#include <algorithm>

CalculationTape::CalculationTape(std::size_t maxRows) : m_maxRows(std::max<std::size_t>(maxRows, 1))
{}

void CalculationTape::tell(Change change, bool done) const
{
    if (m_observer) {
        m_observer(change, done);
    }
}

void CalculationTape::append(TapeRow row)
{
    if (m_rows.size() >= m_maxRows) {
        tell(Change::DropFirst, false);
        m_rows.pop_front();
        ++m_dropped;
        tell(Change::DropFirst, true);
    }
    tell(Change::Append, false);
    m_rows.push_back(std::move(row));
    tell(Change::Append, true);
}

void CalculationTape::clear()
{
    tell(Change::Clear, false);
    m_rows.clear();
    m_dropped = 0;
    tell(Change::Clear, true);
}
