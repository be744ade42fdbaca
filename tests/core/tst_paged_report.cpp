#include "core/api/books_changed.h"
#include "core/base/app_error.h"
#include "core/reports/paged_report.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// A page the test answers by hand, in any order: rows are "<query><page>" so the list shows
// which load and page each row came from.
struct Reply
{
    QList<QString> items;
    bool hasMore = false;
    qint64 totalCount = 0;
};

class PendingPage : public QObject
{
    Q_OBJECT
public:
    QString query;
    qint64 page = 0;
    std::optional<Reply> reply;
    QString failure;
    void answer(Reply r)
    {
        reply = std::move(r);
        emit answered();
    }
    void fail(const QString &text)
    {
        failure = text;
        emit answered();
    }
signals:
    void answered();
};

using Report = PagedReport<QString, Reply, QString>;

struct Fixture
{
    QList<std::shared_ptr<PendingPage>> asked;
    std::unique_ptr<Report> report;

    explicit Fixture(Report::HasMore rule = PagedRules::replyFlag<Reply>())
    {
        auto fetch = [this](const QString &query, qint64 page) -> QCoro::Task<Reply> {
            auto pending = std::make_shared<PendingPage>();
            pending->query = query;
            pending->page = page;
            asked << pending;
            co_await qCoro(pending.get(), &PendingPage::answered);
            if (!pending->reply)
                throw RequestError(pending->failure);
            co_return *pending->reply;
        };
        report = std::make_unique<Report>(
            fetch, [](const Reply &r) { return r.items; }, std::move(rule), [](const QString &row) { return row; });
    }

    // Pages still unanswered end with the fixture, as a server's replies do, so no fetch outlives it.
    ~Fixture()
    {
        report.reset();
        for (const auto &p : std::as_const(asked)) {
            if (!p->reply && p->failure.isEmpty())
                p->fail(QStringLiteral("gone"));
        }
        QCoreApplication::processEvents();
    }

    // "A1" -> the reply of request 0 with n rows tagged by its query and page.
    void answer(int request, int rows, bool more, qint64 total = 0)
    {
        PendingPage &p = *asked.at(request);
        Reply r;
        for (int i = 0; i < rows; ++i)
            r.items << p.query + QString::number(p.page);
        r.hasMore = more;
        r.totalCount = total;
        p.answer(r);
        QCoreApplication::processEvents();
    }

    QString requests() const
    {
        QStringList out;
        for (const auto &p : asked)
            out << p->query + QString::number(p->page);
        return out.join(u',');
    }

    // The pages the list shows, in order ("A1,A2").
    QString shown() const
    {
        QStringList out;
        for (const QString &row : report->rows()) {
            if (out.isEmpty() || out.last() != row)
                out << row;
        }
        return out.join(u',');
    }
};

// Runs a script of steps: "keep" (rows stay during a reload), "reload X", "fresh" (page 1 of the
// newest query again, refreshed in place), "more", "answer i n more|last", "fail i".
void run(Fixture &f, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QStringList w = step.split(u' ');
        if (w[0] == u"keep")
            f.report->setReloadMode(PagedReportBase::Reload::KeepRows);
        else if (w[0] == u"reload")
            f.report->reload(w[1]);
        else if (w[0] == u"fresh")
            f.report->refreshInPlace([&f] { f.report->reload(); });
        else if (w[0] == u"more")
            f.report->onNearEnd();
        else if (w[0] == u"answer")
            f.answer(w[1].toInt(), w[2].toInt(), w[3] == u"more");
        else if (w[0] == u"fail") {
            f.asked.at(w[1].toInt())->fail(QStringLiteral("down"));
            QCoreApplication::processEvents();
        } else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

class TestPagedReport : public QObject
{
    Q_OBJECT

private slots:
    // Paging and stale replies: which requests go out, which pages the list shows, and the flags
    // after each script.
    void paging_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("shown");
        // loading, refreshing, loading more, has more as 0/1; the page; " error" when page 1 failed
        QTest::addColumn<QString>("flags");

        QTest::newRow("first page") << QStringList{"reload A", "answer 0 3 more"} << "A1"
                                    << "A1"
                                    << "0001 p1";
        QTest::newRow("pages append in order")
            << QStringList{"reload A", "answer 0 3 more", "more", "answer 1 3 more", "more", "answer 2 2 last"}
            << "A1,A2,A3"
            << "A1,A2,A3"
            << "0000 p3";
        QTest::newRow("no further page after the last") << QStringList{"reload A", "answer 0 3 last", "more"} << "A1"
                                                        << "A1"
                                                        << "0000 p1";
        QTest::newRow("one further page at a time")
            << QStringList{"reload A", "answer 0 3 more", "more", "more"} << "A1,A2"
            << "A1"
            << "0011 p1";
        QTest::newRow("no further page while page 1 runs") << QStringList{"reload A", "more"} << "A1"
                                                           << ""
                                                           << "1000 p0";
        QTest::newRow("older page 1 answering last is dropped")
            << QStringList{"reload A", "reload B", "answer 1 2 more", "answer 0 5 more"} << "A1,B1"
            << "B1"
            << "0001 p1";
        QTest::newRow("older page 1 failing last is dropped")
            << QStringList{"reload A", "reload B", "answer 1 2 last", "fail 0"} << "A1,B1"
            << "B1"
            << "0000 p1";
        QTest::newRow("further page of the old list is dropped")
            << QStringList{"reload A", "answer 0 3 more", "more", "reload B", "answer 2 2 more", "answer 1 3 more"}
            << "A1,A2,B1"
            << "B1"
            << "0001 p1";
        QTest::newRow("kept rows of a failed reload page no further")
            << QStringList{"keep",   "reload A", "answer 0 3 more", "more", "answer 1 3 more", "reload B",
                           "fail 2", "more"}
            << "A1,A2,B1"
            << "A1,A2"
            << "0000 p2 error";
        QTest::newRow("kept rows page on once a reload has come")
            << QStringList{"keep",   "reload A", "answer 0 3 more", "reload B",
                           "fail 1", "reload B", "answer 2 2 more", "more"}
            << "A1,B1,B1,B2"
            << "B1"
            << "0011 p1";
        QTest::newRow("a cleared list pages on from nothing")
            << QStringList{"reload A", "answer 0 3 more", "reload B", "fail 1", "more"} << "A1,B1"
            << ""
            << "0000 p0 error";
        QTest::newRow("failed further page keeps rows and asks the same page again")
            << QStringList{"reload A", "answer 0 3 more", "more", "fail 1", "more", "answer 2 1 last"} << "A1,A2,A2"
            << "A1,A2"
            << "0000 p2";
        QTest::newRow("failed page 1 ends loading") << QStringList{"reload A", "fail 0"} << "A1"
                                                    << ""
                                                    << "0000 p0 error";
        QTest::newRow("reload after a failure")
            << QStringList{"reload A", "fail 0", "reload A", "answer 1 2 last"} << "A1,A1"
            << "A1"
            << "0000 p1";
    }
    void paging()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, requests);
        QFETCH(QString, shown);
        QFETCH(QString, flags);
        Fixture f;
        run(f, steps);
        QCOMPARE(f.requests(), requests);
        QCOMPARE(f.shown(), shown);
        const Report &r = *f.report;
        const QString got = QStringLiteral("%1%2%3%4 p%5%6")
                                .arg(int(r.isLoading()))
                                .arg(int(r.isRefreshing()))
                                .arg(int(r.isLoadingMore()))
                                .arg(int(r.hasMore()))
                                .arg(r.page())
                                .arg(r.error() ? QStringLiteral(" error") : QString());
        QCOMPARE(got, flags);
    }

    // A list that refreshes in place keeps the old rows until page 1 of the reload comes, and
    // keeps them when it fails; one that clears shows the loading view at once.
    void reloadModes_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("whileLoading");
        QTest::addColumn<QString>("afterFailure");
        QTest::addColumn<bool>("refreshing");
        QTest::newRow("clear rows") << false << ""
                                    << "" << false;
        QTest::newRow("keep rows") << true << "A1"
                                   << "A1" << true;
    }
    void reloadModes()
    {
        QFETCH(bool, keep);
        QFETCH(QString, whileLoading);
        QFETCH(QString, afterFailure);
        QFETCH(bool, refreshing);
        Fixture f;
        f.report->setReloadMode(keep ? PagedReportBase::Reload::KeepRows : PagedReportBase::Reload::ClearRows);
        QSignalSpy toTop(f.report->model(), &ReportListModelBase::reloadStarted);
        run(f, {"reload A", "answer 0 2 last"});
        QCOMPARE(toTop.size(), 1);
        run(f, {"reload B"});
        QCOMPARE(toTop.size(), 2); // the list goes to its top before the reply
        QCOMPARE(f.shown(), whileLoading);
        QCOMPARE(f.report->isRefreshing(), refreshing);
        QCOMPARE(f.report->isLoading(), !refreshing);
        run(f, {"fail 1"});
        QCOMPARE(f.shown(), afterFailure);
        QCOMPARE(f.report->error(), std::optional<QString>(QStringLiteral("down")));
        QVERIFY(!f.report->isLoading() && !f.report->isRefreshing());
    }

    // A refresh in place (the books changed under a list out of sight) keeps the rows shown until
    // its page 1 comes, also in a list that clears on its own reloads, and leaves the list where it
    // was; the reload after it is the list's own again. Only the newest load's reply counts.
    void refreshInPlace_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        // loading, refreshing, reloading anew as 0/1; the page
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("toTop"); // the reloads that sent the list to its top
        const QStringList twoPages{"reload A", "answer 0 3 more", "more", "answer 1 3 more"};
        QTest::newRow("rows stay until page 1 comes") << twoPages + QStringList{"fresh"} << "A1,A2"
                                                      << "010 p2" << 1;
        QTest::newRow("page 1 takes their place") << twoPages + QStringList{"fresh", "answer 2 3 more"} << "A1"
                                                  << "000 p1" << 1;
        QTest::newRow("a failure keeps them") << twoPages + QStringList{"fresh", "fail 2"} << "A1,A2"
                                              << "000 p2" << 1;
        QTest::newRow("nothing shown: the loading view") << QStringList{"reload A", "fail 0", "fresh"} << ""
                                                         << "101 p0" << 1;
        QTest::newRow("the next reload clears again")
            << twoPages + QStringList{"fresh", "answer 2 3 more", "reload B"} << ""
            << "101 p0" << 2;
        QTest::newRow("a newer load drops its reply")
            << twoPages + QStringList{"fresh", "reload B", "answer 2 5 more"} << ""
            << "101 p0" << 2;
    }
    void refreshInPlace()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        QFETCH(QString, flags);
        QFETCH(int, toTop);
        Fixture f;
        QSignalSpy restarts(f.report->model(), &ReportListModelBase::reloadStarted);
        run(f, steps);
        QCOMPARE(f.shown(), shown);
        const Report &r = *f.report;
        QCOMPARE(QStringLiteral("%1%2%3 p%4")
                     .arg(int(r.isLoading()))
                     .arg(int(r.isRefreshing()))
                     .arg(int(r.isReloadingAnew()))
                     .arg(r.page()),
                 flags);
        QCOMPARE(restarts.size(), toTop);
    }

    // A report is behind the books once a voucher was accepted after its newest page 1 was asked
    // for, and no longer once it asks again; a report that never loaded is behind nothing.
    void behindTheBooks()
    {
        Fixture f;
        QVERIFY(!f.report->isBehindBooks());
        BooksChanged::raise();
        QVERIFY(!f.report->isBehindBooks());
        run(f, {"reload A"});
        QVERIFY(!f.report->isBehindBooks());
        BooksChanged::raise();
        QVERIFY(f.report->isBehindBooks());
        run(f, {"answer 0 2 last"}); // asked before the change: still behind
        QVERIFY(f.report->isBehindBooks());
        run(f, {"more"}); // a further page is no page 1
        QVERIFY(f.report->isBehindBooks());
        run(f, {"fresh"});
        QVERIFY(!f.report->isBehindBooks());
    }

    // An export takes a copy of the rows with the query they were loaded with: pages or a reload
    // that come during the export change neither.
    void exportRows()
    {
        Fixture f;
        f.report->setReloadMode(PagedReportBase::Reload::KeepRows);
        run(f, {"reload A", "answer 0 2 more"});
        const Report::Rows taken = f.report->exportRows();
        run(f, {"more", "answer 1 2 more", "reload B"});
        QCOMPARE(taken.query, QStringLiteral("A"));
        QCOMPARE(taken.rows, (QList<QString>{"A1", "A1"}));
        QVERIFY(!taken.complete);

        // Reload B runs: the rows on screen are still A's, and so is their query.
        const Report::Rows during = f.report->exportRows();
        QCOMPARE(during.query, QStringLiteral("A"));
        QCOMPARE(during.rows.size(), 4);
        run(f, {"answer 2 1 last"});
        const Report::Rows after = f.report->exportRows();
        QCOMPARE(after.query, QStringLiteral("B"));
        QCOMPARE(after.rows, (QList<QString>{"B1"}));
        QVERIFY(after.complete);
    }

    // A load that a newer load replaces, or whose report goes away, returns without waiting for
    // its page; the page answering later changes nothing.
    void droppedLoadReturns_data()
    {
        QTest::addColumn<bool>("further"); // the load dropped asks a further page (else page 1)
        QTest::addColumn<bool>("destroyed"); // dropped by the report going away (else by a reload)
        QTest::newRow("page 1 replaced by a reload") << false << false;
        QTest::newRow("further page replaced by a reload") << true << false;
        QTest::newRow("page 1 of a report that goes away") << false << true;
        QTest::newRow("further page of a report that goes away") << true << true;
    }
    void droppedLoadReturns()
    {
        QFETCH(bool, further);
        QFETCH(bool, destroyed);
        Fixture f;
        QCoro::Task<> load = f.report->reload(QStringLiteral("A"));
        if (further) {
            f.answer(0, 2, true);
            QVERIFY(load.isReady());
            load = f.report->loadMore();
        }
        const int dropped = int(f.asked.size()) - 1;
        QVERIFY(!load.isReady());
        if (destroyed)
            f.report.reset();
        else
            f.report->reload(QStringLiteral("B"));
        QTRY_VERIFY(load.isReady());
        f.answer(dropped, 3, true);
        if (!destroyed) {
            QCOMPARE(f.shown(), QString());
            QVERIFY(f.report->isLoading() && !f.report->isLoadingMore());
            f.answer(dropped + 1, 1, false);
            QCOMPARE(f.shown(), QStringLiteral("B1"));
        }
    }

    void failedMorePage()
    {
        Fixture f;
        QSignalSpy failed(f.report.get(), &PagedReportBase::moreFailed);
        run(f, {"reload A", "answer 0 2 more", "more", "fail 1"});
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("down"));
        QVERIFY(!f.report->error());
    }

    // Page 1 lists S-1..S-20 of 40; three bills are stored before page 2 is asked, so page 2
    // starts at S-18. Keyed by bill, each is listed once and the list stops at the server's 43;
    // a reload lists page 1 afresh.
    void rowsListedOnceWhenPagesShift()
    {
        Fixture f(PagedRules::flagOrTotalUntilEmptyPage<Reply>());
        f.report->dedupeBy([](const QString &row) { return recordKey(row.mid(2).toLongLong()); });
        const auto bills = [](int first, int last, bool more, qint64 total) {
            Reply r;
            for (int n = first; n <= last; ++n)
                r.items << QStringLiteral("S-%1").arg(n);
            r.hasMore = more;
            r.totalCount = total;
            return r;
        };
        f.report->reload(QStringLiteral("A"));
        f.asked.at(0)->answer(bills(1, 20, true, 40));
        QCoreApplication::processEvents();
        f.report->onNearEnd();
        QCOMPARE(f.asked.size(), 2);
        f.asked.at(1)->answer(bills(18, 37, true, 43));
        QCoreApplication::processEvents();
        QCOMPARE(f.report->rows().size(), 37);
        f.report->onNearEnd();
        QCOMPARE(f.asked.size(), 3);
        f.asked.at(2)->answer(bills(38, 43, false, 43));
        QCoreApplication::processEvents();
        QCOMPARE(f.report->rows().size(), 43);
        for (int n = 1; n <= 43; ++n)
            QCOMPARE(f.report->rows().at(n - 1), QStringLiteral("S-%1").arg(n));
        QVERIFY(!f.report->hasMore());
        QCOMPARE(f.report->exportRows().rows.size(), 43);

        f.report->reload(QStringLiteral("A"));
        f.asked.at(3)->answer(bills(1, 20, true, 43));
        QCoreApplication::processEvents();
        QCOMPARE(f.report->rows().size(), 20);
    }

    // Rows keyed by every field: page 1 lists L and T of 3 rows; before page 2 comes another user
    // stores a row, and page 2's total says 4. Page 2 cannot tell a T pushed down from a real twin,
    // so pages 1 and 2 are read again, the rows shown staying until that read is whole. Then the
    // stored row goes in above them (the rows shown keep their place), both twins are listed, and
    // a reload started during such a read drops it whole.
    void aMovedTotalReadsTheListAgain()
    {
        Fixture f(PagedRules::flagOrTotalUntilEmptyPage<Reply>());
        f.report->dedupeBy(RowKey<QString>([](const QString &row) { return row; }, RowKey<QString>::Names::Copy));
        const auto answer = [&f](int request, const QStringList &rows, bool more, qint64 total) {
            f.asked.at(request)->answer(Reply{rows, more, total});
            QCoreApplication::processEvents();
        };
        const QAbstractItemModel *model = f.report->model();
        f.report->reload(QStringLiteral("A"));
        answer(0, {"L", "T"}, true, 3);
        const QPersistentModelIndex twin(model->index(1, 0));
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);

        f.report->onNearEnd();
        answer(1, {"T", "T"}, false, 4);
        QCOMPARE(f.requests(), QStringLiteral("A1,A2,A1"));
        QVERIFY(f.report->isLoadingMore());
        answer(2, {"N", "L"}, true, 4);
        QCOMPARE(f.requests(), QStringLiteral("A1,A2,A1,A2"));
        QCOMPARE(f.report->rows(), QStringList({"L", "T"}));
        answer(3, {"T", "T"}, false, 4);
        QCOMPARE(f.report->rows(), QStringList({"N", "L", "T", "T"}));
        QCOMPARE(twin.row(), 2);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(reset.size(), 0);
        QVERIFY(!f.report->isLoadingMore());
        QVERIFY(!f.report->hasMore());
        QCOMPARE(f.report->page(), 2);
        QCOMPARE(f.report->firstReply()->items, QStringList({"N", "L"}));

        // A reload while pages are read again: the old read's replies are dropped.
        f.report->reload(QStringLiteral("B"));
        answer(4, {"L", "T"}, true, 3);
        f.report->onNearEnd();
        answer(5, {"T", "T"}, false, 4);
        QCOMPARE(f.requests(), QStringLiteral("A1,A2,A1,A2,B1,B2,B1"));
        f.report->reload(QStringLiteral("C"));
        answer(6, {"N", "L"}, true, 4);
        answer(7, {"C"}, false, 1);
        QCOMPARE(f.requests(), QStringLiteral("A1,A2,A1,A2,B1,B2,B1,C1"));
        QCOMPARE(f.report->rows(), QStringList({"C"}));
    }

    // Rows read again take the place of the rows shown: the content is the new rows', and a row
    // both hold (the reader's current row, "C") stays the same row of the view wherever it moved.
    void rowsReadAgainReplaceTheShownOnes_data()
    {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<int>("removedRows"); // rows the view saw removed
        QTest::newRow("same rows") << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"} << 0;
        QTest::newRow("a row stored above") << QStringList{"A", "B", "C"} << QStringList{"N", "A", "B", "C"} << 0;
        QTest::newRow("stored above, the last pushed off")
            << QStringList{"A", "B", "C", "D"} << QStringList{"N", "A", "B", "C"} << 1;
        QTest::newRow("a row removed above") << QStringList{"A", "B", "C"} << QStringList{"B", "C", "D"} << 1;
        QTest::newRow("rows at the end") << QStringList{"A", "C"} << QStringList{"A", "C", "E", "F"} << 0;
        QTest::newRow("twins") << QStringList{"L", "C"} << QStringList{"N", "L", "C", "C"} << 0;
    }
    void rowsReadAgainReplaceTheShownOnes()
    {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, read);
        QFETCH(int, removedRows);
        ReportListModel<QString> model([](const QString &row) { return row; });
        QAbstractItemModelTester tester(&model);
        model.append(shown);
        const QPersistentModelIndex current(model.index(int(shown.indexOf(QStringLiteral("C"))), 0));
        int removed = 0;
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&removed](const QModelIndex &, int first, int last) { removed += last - first + 1; });
        model.replace(read, [](const QString &row) { return row; });
        QCOMPARE(model.rows(), read);
        QCOMPARE(removed, removedRows);
        QVERIFY(current.isValid());
        QCOMPARE(current.data().toString(), QStringLiteral("C"));
    }

    // A server whose total differs on every read of page 2: after a few new starts the further
    // page fails in words, the rows shown stay, and the next scroll near the end asks again.
    void aTotalThatKeepsMovingFailsThePage()
    {
        Fixture f;
        f.report->dedupeBy(RowKey<QString>([](const QString &row) { return row; }, RowKey<QString>::Names::Copy));
        QSignalSpy failed(f.report.get(), &PagedReportBase::moreFailed);
        f.report->reload(QStringLiteral("A"));
        f.asked.at(0)->answer(Reply{{"L", "T"}, true, 3});
        QCoreApplication::processEvents();
        f.report->onNearEnd();
        for (int request = 1; request < f.asked.size() && request < 20; ++request) {
            const bool second = f.asked.at(request)->page == 2;
            f.asked.at(request)->answer(second ? Reply{{"T", "T"}, false, 4} : Reply{{"L", "T"}, true, 3});
            QCoreApplication::processEvents();
        }
        QCOMPARE(f.requests(), QStringLiteral("A1,A2,A1,A2,A1,A2,A1,A2"));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), booksKeptMovingText());
        QCOMPARE(f.report->rows(), QStringList({"L", "T"}));
        QVERIFY(f.report->canLoadMore());
        f.report->onNearEnd();
        QCOMPARE(f.asked.size(), 9);
    }

    // The has-more rules over a run of pages: rows per page, the reply's flag and total; the
    // pages asked for until the rule stops.
    void hasMoreRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<int>("pagesAsked");

        QTest::newRow("flag: stops at the last")
            << "flag" << QList<int>{5, 5, 0, 5} << QList<bool>{true, true, false, true} << 3;
        QTest::newRow("flag: an empty page saying more goes on")
            << "flag" << QList<int>{5, 0, 5, 1} << QList<bool>{true, true, true, false} << 4;
        QTest::newRow("until empty: an empty page ends it")
            << "untilEmpty" << QList<int>{5, 0, 5} << QList<bool>{true, true, true} << 2;
        QTest::newRow("until empty: an empty first page with more still asks page 2")
            << "untilEmpty" << QList<int>{0, 0} << QList<bool>{true, true} << 2;
        QTest::newRow("full pages: a short page is the last")
            << "full5" << QList<int>{5, 5, 3, 5} << QList<bool>{false, false, false, false} << 3;
        QTest::newRow("below total: stops when the total is reached")
            << "total12" << QList<int>{5, 5, 2, 5} << QList<bool>{true, true, true, true} << 3;
        QTest::newRow("below total: an empty page ends it short of the total")
            << "total12" << QList<int>{5, 0, 5} << QList<bool>{true, true, true} << 2;
    }
    void hasMoreRules()
    {
        QFETCH(QString, rule);
        QFETCH(QList<int>, rows);
        QFETCH(QList<bool>, flags);
        QFETCH(int, pagesAsked);
        Report::HasMore r;
        if (rule == u"flag")
            r = PagedRules::replyFlag<Reply>();
        else if (rule == u"untilEmpty")
            r = PagedRules::replyFlagUntilEmptyPage<Reply>();
        else if (rule == u"full5")
            r = PagedRules::fullPages<Reply>(5);
        else
            r = PagedRules::belowTotal<Reply>([](const Reply &reply) { return reply.totalCount; });
        Fixture f(r);
        f.report->reload(QStringLiteral("A"));
        for (int i = 0; i < f.asked.size() && i < rows.size(); ++i) {
            f.answer(i, rows[i], flags[i], 12);
            f.report->onNearEnd();
        }
        QCOMPARE(int(f.asked.size()), pagesAsked);
    }
};

QTEST_GUILESS_MAIN(TestPagedReport)
#include "tst_paged_report.moc"
