#pragma once

#include "reports/office/OfficeIndex.h"

#include <QByteArray>

/// The lines between a parallel run and its workers: the run writes one company's code a line on
/// a worker's standard input; the worker answers one JSON line per company on its standard output,
/// the company as the index lists it, or the fault that stopped it.
namespace OfficeProtocol {

/// What a worker answered for one company.
struct Answer
{
    OfficeCompany company; ///< with Outcome::Fault, its status is the fault's own text
    bool lost = false;     ///< with a fault: the server had ended the session
};

QByteArray request(int code);
/// The code of a request line; 0 for none (the end of the input).
int requested(const QByteArray &line);

QByteArray answer(const Answer &a);
/// A line of answer(), without its line end.
Answer read(const QByteArray &line);

} // namespace OfficeProtocol
