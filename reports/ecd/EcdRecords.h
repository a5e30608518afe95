#pragma once

#include "platform/money/Money.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

/// The ECD fragment of the income statement (block J: J005 + J150 with the records around them) and
/// the I050/I052 mapping lines, as plain values. Amounts are signed: debit positive, credit negative;
/// the file writes the magnitude and the side.
namespace ecd {

using platform::money::Money;
/// Whole cents as the file's fields carry them (a field may hold more than a Money does).
using Cents = qint64;

/// What 0000 and I010 carry about the company and the bookkeeping.
struct Company
{
    QDate periodStart; ///< 0000.DT_INI
    QDate periodEnd;   ///< 0000.DT_FIN
    QString name;
    QString cnpj; ///< 14 digits
    QString uf;
    QString stateRegistration;                     ///< IE, letters and digits, or empty
    QString municipalityCode;                      ///< IBGE, 7 digits, or empty
    QString municipalRegistration;                 ///< IM or empty
    int nireIndicator = 0;                         ///< IND_NIRE
    int largeCompany = 0;                          ///< IND_GRANDE_PORTE
    int ecdType = 0;                               ///< TIP_ECD
    QString scpCode;                               ///< COD_SCP, written only when TIP_ECD = 2
    int centralized = 0;                           ///< IND_CENTRALIZADA
    QString referentialPlan;                       ///< COD_PLAN_REF or empty
    QString bookkeepingKind = QStringLiteral("G"); ///< I010.IND_ESC
};

/// The book's terms: I030 (and J900, which repeats them).
struct Book
{
    int number = 0;           ///< NUM_ORD
    QString nature;           ///< NAT_LIVR
    QString nire;             ///< 11 digits when IND_NIRE = 1
    QDate registryFiling;     ///< DT_ARQ
    QDate conversionFiling;   ///< DT_ARQ_CONV
    QString municipalityName; ///< DESC_MUN
    QDate fiscalYearEnd;      ///< DT_EX_SOCIAL
};

/// One J150 line.
struct Line
{
    qint64 order = 0; ///< NU_ORDEM, the display order
    QString code;     ///< COD_AGL
    bool totalizer = false;
    int level = 0;      ///< NIVEL_AGL, root 1
    QString parentCode; ///< COD_AGL_SUP, empty for the root
    QString description;
    std::optional<Money> prior; ///< VL_CTA_INI_ with its side; nothing writes both fields empty
    Money current;              ///< VL_CTA_FIN with its side
    QChar group;                ///< IND_GRP_DRE: 'D' reduces the profit, 'R' increases it
    QString note;               ///< NOTA_EXP_REF
};

/// One J930 signatory.
struct Signatory
{
    QString name;
    QString cpfCnpj;
    QString qualification;
    QString code; ///< COD_ASSIN: "900" the accountant
    QString crc;
    QString email;
    QString phone;
    QString crcUf;
    QString crcSequence; ///< NUM_SEQ_CRC "UF/ano/número"
    QDate crcDate;
    bool legalResponsible = false;
};

/// Everything the J150 fragment writes: 0000 … 9999.
struct Fragment
{
    Company company;
    Book book;
    QDate statementStart;    ///< J005.DT_INI
    QDate statementEnd;      ///< J005.DT_FIN
    std::vector<Line> lines; ///< in file order: parent first, siblings by NU_ORDEM
    std::vector<Signatory> signatories;
    QString source = QStringLiteral("J150"); ///< "C650": the lines are the DRE block C recovered
};

/// One account of the mapping file: an I050 line, followed by its I052 when it is analytic.
struct MappedAccount
{
    QDate changed; ///< I050.DT_ALT
    QString nature = QStringLiteral("04");
    bool synthetic = false;
    int level = 0;
    QString code;
    QString parentCode;
    QString name;
    QString aggregationCode; ///< I052.COD_AGL, analytic accounts only
};

/// signed(v, D) = +v, signed(v, C) = −v.
inline Cents signedCents(Cents magnitude, QChar side)
{
    return side == u'C' ? -magnitude : magnitude;
}

} // namespace ecd
