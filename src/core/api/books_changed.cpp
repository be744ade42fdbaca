/*
 * Counts and announces changes to the books through one process-wide notifier and its edition
 * counter.
 */
#include "core/api/books_changed.h"

namespace {

quint64 g_edition = 0;

} // namespace

BooksChanged *BooksChanged::instance()
{
    static BooksChanged *notice = new BooksChanged;
    return notice;
}

void BooksChanged::raise()
{
    ++g_edition;
    emit instance()->changed();
}

quint64 BooksChanged::edition()
{
    return g_edition;
}
