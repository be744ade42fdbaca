/*
 * Tests WorkspacePrefs, which saves and loads per-screen state as JSON text in a PreferenceStore.
 * It covers accounting and GST workspaces, finance report filters and home shortcuts, each stored
 * under a key scoped to company, branch and user. init installs a fresh MemoryPreferenceStore as
 * the shared instance before each test, and tests read or plant raw text through m_store. The
 * tests check the key form, the exact JSON written, round trips, scoping, tolerance of unreadable
 * stored text, per-field defaults, and the default shortcut list chosen from permissions and role.
 * One test passes an explicit SettingsPreferenceStore to show that values survive reopening an ini
 * file.
 */
#include "core/platform/preference_store.h"
#include "core/services/workspace_prefs.h"

#include <QtTest>

namespace {

// Sets only the company, branch and user, the parts that appear in the preference key.
Session session(qint64 company, qint64 branch, const QString &user)
{
    Session s;
    s.companyId = company;
    s.branchId = branch;
    s.userId = user;
    return s;
}

// Local midnight of the given day, plus microseconds beyond QDateTime's millisecond precision. The
// writtenJson test shows these written as trailing digits.
DateTime local(int y, int m, int d, int micros = 0)
{
    return DateTime(QDateTime(QDate(y, m, d), QTime(0, 0)), micros);
}

// True for a local, not UTC, time within a minute of the clock. Loaders use the current local time
// when a stored date is missing or unreadable.
bool isAboutNow(const DateTime &d)
{
    return qAbs(d.value().secsTo(QDateTime::currentDateTime())) < 60 && !d.isUtc();
}

} // namespace

class TestWorkspacePrefs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so each test starts with an empty store, and
    // m_store keeps a handle to inspect what was written.
    void init()
    {
        m_store = std::make_shared<MemoryPreferenceStore>();
        PreferenceStore::setInstance(m_store);
    }

    // Keys join "brookqvale", company id, branch id and user id with dots, then a suffix such as
    // workspace.gst, workspace.finance.<report> or home.shortcuts. For example, company 3, branch
    // 1 and user "17" give brookqvale.3.1.17.workspace.gst.
    void keyForm()
    {
        QCOMPARE(WorkspacePrefs::key(session(3, 1, "17"), "workspace.gst"),
                 QStringLiteral("brookqvale.3.1.17.workspace.gst"));
        GstWorkspaceState gst{"all", "hsn", local(2026, 4, 1), local(2026, 4, 30), "x"};
        WorkspacePrefs::saveGstWorkspace(session(3, 1, "17"), gst);
        QVERIFY(m_store->contains("brookqvale.3.1.17.workspace.gst"));
        WorkspacePrefs::saveFinanceReportFilter(session(3, 1, "17"), "cash_bank", {});
        QVERIFY(m_store->contains("brookqvale.3.1.17.workspace.finance.cash_bank"));
        WorkspacePrefs::saveHomeShortcutIds(session(3, 1, "17"), {"new_sale"});
        QVERIFY(m_store->contains("brookqvale.3.1.17.home.shortcuts"));
    }

    // Dates are written as local ISO text with milliseconds and no zone, and three more digits are
    // added only when there are microseconds, so 250 gives .000250. Search text is stored as
    // given, blanks included. A finance filter writes an empty search and "all" for any scope,
    // type or mode not set, with bankId as a JSON integer.
    void writtenJson()
    {
        AccountingWorkspaceState acc{"trial", local(2026, 4, 1), local(2026, 4, 30, 250), "  ", "sale"};
        WorkspacePrefs::saveAccountingWorkspace(session(1, 1, "u"), acc);
        QCOMPARE(m_store->value("brookqvale.1.1.u.workspace.accounting").toString(),
                 QStringLiteral(R"({"tab":"trial","from":"2026-04-01T00:00:00.000","to":"2026-04-30T00:00:00.000250",)"
                                R"("search":"  ","dayBookType":"sale"})"));
        FinanceReportFilterState fin;
        fin.from = local(2026, 4, 1);
        fin.to = local(2026, 4, 2);
        fin.bankId = 5;
        WorkspacePrefs::saveFinanceReportFilter(session(1, 1, "u"), "bank_statement", fin);
        QCOMPARE(m_store->value("brookqvale.1.1.u.workspace.finance.bank_statement").toString(),
                 QStringLiteral(R"({"from":"2026-04-01T00:00:00.000","to":"2026-04-02T00:00:00.000","search":"",)"
                                R"("scope":"all","type":"all","mode":"all","bankId":5})"));
    }

    // Each saved field of both states loads back equal, microseconds included. A report name never
    // saved loads nothing.
    void roundTrips()
    {
        const Session s = session(2, 4, "9");
        AccountingWorkspaceState acc{"balance", local(2026, 1, 1), local(2026, 3, 31, 7), "rent", "payment"};
        WorkspacePrefs::saveAccountingWorkspace(s, acc);
        const auto a = WorkspacePrefs::loadAccountingWorkspace(s);
        QVERIFY(a);
        QCOMPARE(a->tab, acc.tab);
        QCOMPARE(a->from, acc.from);
        QCOMPARE(a->to, acc.to);
        QCOMPARE(a->search, acc.search);
        QCOMPARE(a->dayBookType, acc.dayBookType);

        FinanceReportFilterState fin{local(2026, 2, 1), local(2026, 2, 28), "fuel", "bank", "expense", "upi", 12};
        WorkspacePrefs::saveFinanceReportFilter(s, "expense_income", fin);
        const auto f = WorkspacePrefs::loadFinanceReportFilter(s, "expense_income");
        QVERIFY(f);
        QCOMPARE(f->to, fin.to);
        QCOMPARE(f->mode, QStringLiteral("upi"));
        QCOMPARE(f->bankId, std::optional<qint64>(12));
        QVERIFY(!WorkspacePrefs::loadFinanceReportFilter(s, "cash_bank"));
    }

    // Changing any one of company, branch or user changes the key, so state saved under one
    // session is not found under another.
    void scopedToCompanyBranchAndUser()
    {
        WorkspacePrefs::saveGstWorkspace(session(3, 1, "17"),
                                         {"sale", "hsn", local(2026, 1, 1), local(2026, 1, 2), ""});
        QVERIFY(WorkspacePrefs::loadGstWorkspace(session(3, 1, "17")));
        QVERIFY(!WorkspacePrefs::loadGstWorkspace(session(3, 2, "17")));
        QVERIFY(!WorkspacePrefs::loadGstWorkspace(session(4, 1, "17")));
        QVERIFY(!WorkspacePrefs::loadGstWorkspace(session(3, 1, "18")));
    }

    // Empty text, text that is not JSON, a non-object, or a known key of the wrong JSON type each
    // make the load return nothing rather than throw.
    void unreadableStoredText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("not json") << "{tab:";
        QTest::newRow("array") << "[]";
        QTest::newRow("tab is a number") << R"({"tab": 3})";
        QTest::newRow("from is a flag") << R"({"from": true})";
        QTest::newRow("search is a list") << R"({"search": []})";
    }
    // Plants the text directly in the store under the accounting key, without going through a
    // save.
    void unreadableStoredText()
    {
        QFETCH(QString, stored);
        m_store->setString("brookqvale.1.1.u.workspace.accounting", stored);
        QVERIFY(!WorkspacePrefs::loadAccountingWorkspace(session(1, 1, "u")));
        // The stored text stays until the next save replaces it.
        QCOMPARE(m_store->value("brookqvale.1.1.u.workspace.accounting").toString(), stored);
    }

    // Loading fills each field separately. tab is trimmed, and a missing, null or unreadable date
    // becomes the current local time. search defaults to empty and dayBookType to "all". Even an
    // empty object loads, with tab "daybook" for accounting, and scope "sale" and tab "summary"
    // for GST.
    void accountingDefaults()
    {
        m_store->setString("brookqvale.1.1.u.workspace.accounting", R"({"tab":"  trial ","from":"no date","to":null})");
        const auto a = WorkspacePrefs::loadAccountingWorkspace(session(1, 1, "u"));
        QVERIFY(a);
        QCOMPARE(a->tab, QStringLiteral("trial"));
        QVERIFY(isAboutNow(a->from));
        QVERIFY(isAboutNow(a->to));
        QCOMPARE(a->search, QString());
        QCOMPARE(a->dayBookType, QStringLiteral("all"));

        m_store->setString("brookqvale.1.1.u.workspace.accounting", "{}");
        QCOMPARE(WorkspacePrefs::loadAccountingWorkspace(session(1, 1, "u"))->tab, QStringLiteral("daybook"));
        m_store->setString("brookqvale.1.1.u.workspace.gst", "{}");
        const auto g = WorkspacePrefs::loadGstWorkspace(session(1, 1, "u"));
        QCOMPARE(g->scope, QStringLiteral("sale"));
        QCOMPARE(g->tab, QStringLiteral("summary"));
    }

    // Only a JSON integer is taken as bankId. Text, a fraction, null or an object leave it empty
    // without failing the rest of the load.
    void financeBankId_data()
    {
        QTest::addColumn<QString>("bankJson");
        QTest::addColumn<qint64>("bank"); // -1: none
        QTest::newRow("integer") << "5" << qint64(5);
        QTest::newRow("text") << "\"5\"" << qint64(-1);
        QTest::newRow("fraction") << "5.5" << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1);
        QTest::newRow("object") << "{}" << qint64(-1);
    }
    // Each row also checks that type is trimmed and that the absent scope defaults to "all".
    void financeBankId()
    {
        QFETCH(QString, bankJson);
        QFETCH(qint64, bank);
        m_store->setString("brookqvale.1.1.u.workspace.finance.bank_statement",
                           QStringLiteral(R"({"type":" deposit ","bankId":%1})").arg(bankJson));
        const auto f = WorkspacePrefs::loadFinanceReportFilter(session(1, 1, "u"), "bank_statement");
        QVERIFY(f);
        QCOMPARE(f->type, QStringLiteral("deposit"));
        QCOMPARE(f->scope, QStringLiteral("all"));
        QCOMPARE(f->bankId, bank < 0 ? std::nullopt : std::optional<qint64>(bank));
    }

    // Nothing saved and an empty saved list both load as an empty list. Ids come back in saved
    // order, unknown ids included, and each save replaces the whole list.
    void homeShortcuts()
    {
        const Session s = session(1, 1, "u");
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(s), QStringList());
        WorkspacePrefs::saveHomeShortcutIds(s, {});
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(s), QStringList());
        WorkspacePrefs::saveHomeShortcutIds(s, {"gst_report", "new_sale", "unknown"});
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(s), (QStringList{"gst_report", "new_sale", "unknown"}));
        WorkspacePrefs::saveHomeShortcutIds(s, {"receipt"});
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(s), QStringList{"receipt"});
    }

    // Writes through one SettingsPreferenceStore, syncs it and lets it be destroyed, then opens a
    // second one on the same ini file. The loads therefore read what reached the file. The
    // explicit store argument is used in place of the shared memory store.
    void homeShortcutsSurviveSettingsReload()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("prefs.ini");
        const Session s = session(1, 1, "u");
        {
            SettingsPreferenceStore store(ini);
            WorkspacePrefs::saveHomeShortcutIds(s, {"a", "b"}, &store);
            WorkspacePrefs::saveGstWorkspace(s, {"all", "hsn", local(2026, 1, 1), local(2026, 1, 2), "x"}, &store);
            store.sync();
        }
        SettingsPreferenceStore store(ini);
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(s, &store), (QStringList{"a", "b"}));
        QCOMPARE(WorkspacePrefs::loadGstWorkspace(s, &store)->tab, QStringLiteral("hsn"));
    }

    // In these rows, the fifteen-id list is chosen for the admin role or when the accounting key
    // is present, and the nine-id list otherwise. Keys without accounting give the nine-id list
    // even under superadmin.
    void defaultShortcuts_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("ids");
        const QStringList full{"new_sale",  "sale_return",  "new_purchase",       "purchase_return", "customer_due",
                               "cash_bank", "cash_deposit", "cash_withdraw",      "bank_transfer",   "receipt",
                               "payment",   "product_list", "accounting_reports", "gst_report",      "stock_summary"};
        const QStringList basic{"new_sale", "sale_return",  "sale_report",   "customer_due", "cash_collect",
                                "receipt",  "product_list", "stock_summary", "gst_report"};
        QTest::newRow("admin role") << QStringList() << "admin" << full;
        QTest::newRow("accounting key") << QStringList{"accounting"} << "User" << full;
        QTest::newRow("user role") << QStringList() << "User" << basic;
        QTest::newRow("other keys only") << QStringList{"banking", "system_config"} << "superadmin" << basic;
    }
    void defaultShortcuts()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(QStringList, ids);
        Session s;
        s.permissions = permissions;
        s.role = role;
        QCOMPARE(WorkspacePrefs::defaultHomeShortcutIds(s), ids);
    }

private:
    // The same store that init installed as the shared instance, replaced before each test.
    std::shared_ptr<MemoryPreferenceStore> m_store;
};

QTEST_GUILESS_MAIN(TestWorkspacePrefs)
#include "tst_workspace_prefs.moc"
