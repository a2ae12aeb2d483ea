/*
 * Keeps the tape's rows in a deque capped at m_maxRows, beside a parallel deque of handed-on flags
 * and a running count of the rows whose flag is still false. An observer is told before and after
 * each change. On a full tape, append drops the oldest row before adding the new one, so the
 * observer sees DropFirst and then Append.
 */
#include "tape/CalculationTape.h"

#include <algorithm>

// A cap of 0 becomes 1, so append always finds room after dropping a single row.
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
        // The count only goes down when the dropped row was still unflagged, so it keeps matching
        // the false flags left in m_handedOn.
        if (!m_handedOn.front()) {
            --m_notHandedOn;
        }
        m_handedOn.pop_front();
        ++m_dropped;
        tell(Change::DropFirst, true);
    }
    tell(Change::Append, false);
    m_rows.push_back(std::move(row));
    m_handedOn.push_back(false);
    ++m_notHandedOn;
    tell(Change::Append, true);
}

void CalculationTape::clear()
{
    tell(Change::Clear, false);
    m_rows.clear();
    m_handedOn.clear();
    m_notHandedOn = 0;
    m_dropped = 0;
    tell(Change::Clear, true);
}

void CalculationTape::markHandedOn(std::size_t index)
{
    if (index < m_handedOn.size() && !m_handedOn[index]) {
        m_handedOn[index] = true;
        --m_notHandedOn;
    }
}

void CalculationTape::markAllHandedOn()
{
    std::fill(m_handedOn.begin(), m_handedOn.end(), true);
    m_notHandedOn = 0;
}
