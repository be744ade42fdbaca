#pragma once

#include "core/models/json_read.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <optional>

// Records of each area; every operation below returns one of these.
#include "core/models/pos_models.h"

// One raw HTTP reply as the request layer sees it.
struct HttpReply
{
    int status = 0;
    QByteArray contentType;   // the raw "Content-Type" header, empty when the server sent none
    QByteArray body;
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// Query keys in the order they are sent; an empty value is sent as the bare key.
using QueryList = QList<QPair<QString, QString>>;

// The one client of the server. Cheap to make: it holds only the server address, and every
// instance shares one access token. Each operation returns a task that raises an AppError.
class PosApi
{
public:
    explicit PosApi(const QString &baseUrl);

    QString baseUrl() const { return m_baseUrl; }

    static void setAccessToken(const QString &token);
    static QString accessToken();

    // ---- query and address text (shared by every operation, public for the few screens that
    //      build addresses of their own) ----
    // Key-list form: "a+b%26c", bare key for an empty value.
    static QString queryComponent(const QString &text);
    static QString buildQuery(const QueryList &pairs);
    // Address-written form: "%20" for a blank, RFC 3986 component rules.
    static QString uriComponent(const QString &text);

    // ======== sign-in, passwords, dashboard (pos_api_auth.cpp) ========
    // ======== end sign-in, passwords, dashboard ========

    // ======== lookups, customers, products (pos_api_lookups.cpp) ========
    // ======== end lookups, customers, products ========

    // ======== sale vouchers (pos_api_sales.cpp) ========
    // ======== end sale vouchers ========

    // ======== sale report (pos_api_sale_report.cpp) ========
    // ======== end sale report ========

    // ======== printer and POS settings, branches (pos_api_settings.cpp) ========
    // ======== end printer and POS settings, branches ========

    // ======== stock (pos_api_stock.cpp) ========
    // ======== end stock ========

    // ======== payments (pos_api_payments.cpp) ========
    // ======== end payments ========

    // ======== cash, bank, expense and income (pos_api_cash_bank.cpp) ========
    // ======== end cash, bank, expense and income ========

    // ======== ledgers and statements (pos_api_ledgers.cpp) ========
    // ======== end ledgers and statements ========

    // ======== dues (pos_api_dues.cpp) ========
    // ======== end dues ========

    // ======== accounting and GST reports (pos_api_accounting.cpp) ========
    // ======== end accounting and GST reports ========

    // ======== profit and loss (pos_api_profit_loss.cpp) ========
    // ======== end profit and loss ========

private:
    friend struct PosApiInternals;

    // "<baseUrl>/api/pos/<path>" with the key-list query appended; raises FormatError when it does not parse.
    QUrl address(const QString &path, const QueryList &query = {}) const;
    // An address whose query was written into the text itself ("?companyId=5").
    QUrl writtenAddress(const QString &pathAndQuery) const;

    HeaderList headers(const HeaderList &extra = {}) const;
    QCoro::Task<HttpReply> get(const QUrl &url) const;
    QCoro::Task<HttpReply> del(const QUrl &url) const;
    QCoro::Task<HttpReply> post(const QUrl &url, const QByteArray &body, const HeaderList &extra) const;
    QCoro::Task<HttpReply> put(const QUrl &url, const QByteArray &body, const HeaderList &extra) const;
    QCoro::Task<HttpReply> send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const HeaderList &extra) const;

    // Reply -> JSON value (none for an empty body) or the error texts of the request layer.
    static std::optional<Json> decode(const HttpReply &reply);

    // The usual round trips: send, decode.
    QCoro::Task<std::optional<Json>> getJson(const QString &path, const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> getJson(const QUrl &url) const;
    QCoro::Task<std::optional<Json>> deleteJson(const QString &path, const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> postJson(const QString &path, const Json &body, const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> putJson(const QString &path, const Json &body, const QueryList &query = {}) const;
    static QByteArray bodyBytes(const Json &body);

    QString m_baseUrl;
};

// Test and fuzz access to the layer's internals.
struct PosApiInternals
{
    static std::optional<Json> decode(const HttpReply &reply) { return PosApi::decode(reply); }
    static HeaderList headers(const PosApi &api, const HeaderList &extra = {}) { return api.headers(extra); }
    static QByteArray bodyBytes(const Json &body) { return PosApi::bodyBytes(body); }
    static QUrl address(const PosApi &api, const QString &path, const QueryList &q = {}) { return api.address(path, q); }
    static QCoro::Task<std::optional<Json>> getJson(const PosApi &api, const QString &path, const QueryList &q = {})
    {
        return api.getJson(path, q);
    }
    static QCoro::Task<std::optional<Json>> postJson(const PosApi &api, const QString &path, const Json &body)
    {
        return api.postJson(path, body);
    }
    static QCoro::Task<HttpReply> send(const PosApi &api, const QByteArray &method, const QUrl &url,
                                       const QByteArray &body = {}, const HeaderList &extra = {})
    {
        return api.send(method, url, body, extra);
    }
};
