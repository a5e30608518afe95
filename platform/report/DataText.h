#pragma once

#include "platform/report/RowSource.h"
#include "platform/report/TextElement.h"

#include <QVariant>

namespace platform::report {

/// The value of one field of the current row, through an optional display format
/// (number patterns such as ",0.00;,0.00;,0.00", or date patterns for dates).
/// A field the pipeline does not have prints nothing.
class DataText : public TextElement
{
public:
    DataText(const QString &name, const QRectF &mmRect, const QString &field = {});

    QString dataField() const { return m_field; }
    void setDataField(const QString &field) { m_field = field; }
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &format) { m_format = format; }

    /// The field's value in the current row; null when there is none.
    QVariant value() const;
    /// The bound field's kind in the rows (Other when unbound or absent).
    FieldKind fieldKind() const;
    QString text() const override;

private:
    QString m_field;
    QString m_format;
};

} // namespace platform::report
