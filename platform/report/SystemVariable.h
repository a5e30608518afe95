#pragma once

#include "platform/report/TextElement.h"

namespace platform::report {

/// A value the engine supplies while printing: the generation's date and time in a display
/// format, or the page number, bare or with the caption ("Página 3 de 5", whose page count is
/// drawn when the page is painted). Auto-sized by default.
class SystemVariable : public TextElement
{
public:
    enum class Kind { DateTime, Date, Time, PageNumber, PageDescription };

    SystemVariable(const QString &name, const QRectF &mmRect, Kind kind = Kind::DateTime);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    /// A date pattern such as "dd/mm/yyyy hh:nn"; empty takes the kind's default.
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &format) { m_format = format; }

    /// Empty outside a generation: the value depends on the page being printed.
    QString text() const override { return {}; }

    void print(PrintContext &context) const override;

protected:
    QString displayText(const PrintContext &context) const override;

private:
    Kind m_kind;
    QString m_format;
};

} // namespace platform::report
