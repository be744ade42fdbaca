#pragma once

#include <QtGlobal>

// Tells a paged screen whether a reply still belongs to what it shows. Every first-page load takes
// a new generation with next(); a further page takes current() when it starts. When its reply
// comes, the screen applies it only while isCurrent() holds, so a reload started meanwhile (a new
// period, a filter, pull-to-refresh) drops the late reply whole and old rows never mix into the
// reloaded list or its exports.
//
//     const auto generation = m_generation.next();
//     auto reply = co_await api.saleReport(...);
//     if (!self || !m_generation.isCurrent(generation)) co_return;
class RequestGeneration
{
public:
    using Ticket = quint64;

    // A new first-page load starts: every ticket handed out before it stops being current.
    Ticket next() { return ++m_current; }
    // The ticket of the load now shown, for a further page of it.
    Ticket current() const { return m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }

private:
    Ticket m_current = 0;
};
