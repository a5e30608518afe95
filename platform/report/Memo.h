#pragma once

#include "platform/report/TextElement.h"

#include <QStringList>

namespace platform::report {

/// Several lines of text, wrapped at word boundaries or at any character, from its own lines
/// or from a field. A stretching memo grows downwards with its text and a dynamic band with it.
class Memo : public TextElement
{
public:
    enum class Wrap { Word, Character };

    Memo(const QString &name, const QRectF &mmRect);

    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &lines) { m_lines = lines; }
    QString dataField() const { return m_field; }
    /// Takes the text from a field of the current row instead of the lines.
    void setDataField(const QString &field) { m_field = field; }
    Wrap wrap() const { return m_wrap; }
    void setWrap(Wrap wrap) { m_wrap = wrap; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }

    QString text() const override;
    qreal neededHeight(const PrintContext &context) const override;
    void print(PrintContext &context) const override;

private:
    int flags() const;
    qreal textHeightMm(const QString &text) const;

    QStringList m_lines;
    QString m_field;
    Wrap m_wrap = Wrap::Word;
    bool m_stretch = true;
};

} // namespace platform::report
