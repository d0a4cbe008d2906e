/*
 * Keeps a two-way table between link addresses and the 16-bit numbers that stand for them, so
 * equal addresses share one number. number() looks up or adds an address, and sweeps first when
 * the table is full or past its threshold. A sweep asks the marker which numbers are in use and
 * puts the others on a free list, from which later additions draw.
 */
#include "TerminalLinks.h"

#include <algorithm>
#include <utility>

namespace quenby {
namespace {

qsizetype costOf(const QString &address)
{
    return address.size() * qsizetype(sizeof(QChar));
}

} // namespace

TerminalLinks::TerminalLinks(Marker marker)
    : m_marker(std::move(marker))
{ }

quint16 TerminalLinks::number(const QString &address)
{
    if (address.isEmpty())
        return 0;
    if (const auto found = m_byAddress.constFind(address); found != m_byAddress.cend())
        return found.value();
    // A lambda, because the answer may change after the sweep and is asked again. Sweeping comes
    // before adding, since no cell names the new address yet.
    const auto full = [&] { return m_byAddress.size() >= mostLinks || m_bytes + costOf(address) > mostBytes; };
    ++m_sinceSweep;
    if ((full() || m_byAddress.size() >= m_sweepAt) && m_sinceSweep >= sweepEvery)
        sweep();
    if (full())
        return 0;
    quint16 number = 0;
    if (!m_free.empty()) {
        number = m_free.back();
        m_free.pop_back();
        m_addresses[number] = address;
    } else {
        // Slot 0 is taken from the start, so numbers run from 1 to at most 65535 and fit 16 bits.
        number = quint16(m_addresses.size());
        m_addresses.push_back(address);
    }
    m_byAddress.insert(address, number);
    m_bytes += costOf(address);
    return number;
}

QString TerminalLinks::address(quint16 number) const
{
    return number < m_addresses.size() ? m_addresses[number] : QString();
}

void TerminalLinks::clear()
{
    m_addresses.assign(1, QString());
    m_free.clear();
    m_byAddress.clear();
    m_bytes = 0;
    m_sinceSweep = sweepEvery;
    m_sweepAt = sweepEvery;
}

void TerminalLinks::sweep()
{
    m_sinceSweep = 0;
    std::vector<bool> named(m_addresses.size(), false);
    m_marker([&](quint16 number) {
        if (number < named.size())
            named[number] = true;
    });
    // A null address marks a slot already free; skipping it keeps a number from entering the free
    // list twice. With 300 addresses left, the next threshold is 2 * 300 + 1024 = 1624.
    for (size_t number = 1; number < m_addresses.size(); ++number) {
        QString &address = m_addresses[number];
        if (named[number] || address.isNull())
            continue;
        m_byAddress.remove(address);
        m_bytes -= costOf(address);
        address = QString();
        m_free.push_back(quint16(number));
    }
    // Twice what cells name, and at most half the table, so addresses no cell names never
    // outnumber those named for long.
    m_sweepAt = std::min(2 * m_byAddress.size() + sweepEvery, mostLinks / 2);
}

} // namespace quenby
