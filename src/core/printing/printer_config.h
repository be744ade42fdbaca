#pragma once

#include "core/pdf/pdf_style.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

// The named printer choices. Each is stored and sent by its value name: the enumerator's own name
// ("mm80", "printAfterSale" ...), except InvoiceFormat::auto_, whose name is "auto".
enum class PaperSize { mm58, mm80, mm112, a5, a4, letter, legal };
enum class PrintMode { bluetooth, pdf }; // thermal receipt printer / print dialog
enum class ThermalConnection { bluetooth, network, usb };
enum class AutoPrintMode { off, printAfterSale, previewAfterSale };
enum class ReceiptTemplate { compact, detailedGst, itemOnly };
enum class InvoiceFormat { auto_, retail, tax };

// The receipt footer when none is saved, or the one typed is blank.
inline const QString kDefaultReceiptFooter = QStringLiteral("Thank You! Visit Again");

template<class E>
struct ChoiceNames;
template<>
struct ChoiceNames<PaperSize>
{
    static constexpr std::array<std::string_view, 7> names{"mm58", "mm80", "mm112", "a5", "a4", "letter", "legal"};
};
template<>
struct ChoiceNames<PrintMode>
{
    static constexpr std::array<std::string_view, 2> names{"bluetooth", "pdf"};
};
template<>
struct ChoiceNames<ThermalConnection>
{
    static constexpr std::array<std::string_view, 3> names{"bluetooth", "network", "usb"};
};
template<>
struct ChoiceNames<AutoPrintMode>
{
    static constexpr std::array<std::string_view, 3> names{"off", "printAfterSale", "previewAfterSale"};
};
template<>
struct ChoiceNames<ReceiptTemplate>
{
    static constexpr std::array<std::string_view, 3> names{"compact", "detailedGst", "itemOnly"};
};
template<>
struct ChoiceNames<InvoiceFormat>
{
    static constexpr std::array<std::string_view, 3> names{"auto", "retail", "tax"};
};

template<class E>
QString valueName(E value)
{
    const std::string_view n = ChoiceNames<E>::names[size_t(value)];
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

// The value whose name equals the text exactly (letter case counts), else none.
template<class E>
std::optional<E> choiceFromName(QStringView name)
{
    const auto &names = ChoiceNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i].data(), qsizetype(names[i].size())))
            return E(i);
    }
    return std::nullopt;
}

template<class E>
E choiceFromName(QStringView name, E fallback)
{
    return choiceFromName<E>(name).value_or(fallback);
}

// Every value in declaration order.
template<class E>
QList<E> choiceValues()
{
    QList<E> out;
    for (size_t i = 0; i < ChoiceNames<E>::names.size(); ++i)
        out.append(E(i));
    return out;
}

// 58, 80 and 112 mm are receipt rolls; the other sizes are pages.
bool isRollPaper(PaperSize paper);

// The paper a bill is printed on.
struct PrinterConfig
{
    PaperSize paperSize = PaperSize::mm80;

    // The PDF page for this paper: the rolls are endless pages as tall as their content.
    pdf::PageFormat pdfPageFormat() const;
    // Characters on one thermal line: 32 on 58 mm, 64 on 112 mm, 48 on 80 mm and on every page size.
    int thermalLineWidth() const;

    bool operator==(const PrinterConfig &) const = default;
};
