#pragma once

#include "core/models/json_read.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// One branch master record: name, phone, bill headings, UPI payee, the numbering of each voucher
// kind, page heading and footers, bank and voucher colour.
struct BranchSettings
{
    qint64 id = 0; // below 1: not stored yet
    qint64 companyId = 0;
    QString branchName;
    QString mobileNo;
    QString billHeading1;
    QString billHeading2;
    QString billHeading3;
    QString billHeading4;
    QString billHeading5;
    QString upiId;
    QString upiName;
    QString saleNumberPre;
    qint64 saleNumberShow = 0;
    QString saleNumberPost;
    QString orderNumberPre;
    qint64 orderNumberShow = 0;
    QString orderNumberPost;
    QString returnNumberPre;
    qint64 returnNumberShow = 0;
    QString returnNumberPost;
    QString purchaseNumberPre;
    qint64 purchaseNumberShow = 0;
    QString purchaseNumberPost;
    QString debitNoteNumberPre;
    qint64 debitNoteNumberShow = 1; // debit notes start at 1, the other kinds at 0
    QString debitNoteNumberPost;
    QString saleOrderHeading;
    QString pageHeading;
    QString pageFooter;
    QString pageFooter2;
    std::optional<qint64> bankId;
    QString bankName; // shown only; never sent
    QString voucherColor = QColor(Qt::black).name();

    // A branch not stored yet, for the given company.
    static BranchSettings forNewBranch(qint64 companyId);

    static BranchSettings fromJson(const Json &json);
    // Every field but "id" and "bankName", in the record's order.
    Json toSaveJson() const;
};

// What PosApi::savePrinterSettings sends, named at the call site. The choice texts are the value
// names of the printer choices ("mm80", "network", "printAfterSale", "detailedGst", "auto", ...).
struct PrinterSettingsArgs
{
    qint64 companyId = 0;
    QString printMode;
    QString paperSize;
    QString connectionType;
    QString networkIp;
    qint64 networkPort = 0;
    QString usbPrinterName;
    QString autoPrint;
    qint64 copies = 1; // the caller keeps it within 1 to 5
    QString footerText;
    QString receiptTemplate; // sent as "template"
    QString invoiceFormat;
    bool showShopDetails = false;
    bool showGstDetails = false;
};
