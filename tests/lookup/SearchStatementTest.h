#pragma once

#include <QObject>

/// The statement layout and the search condition, without widgets.
class SearchStatementTest : public QObject
{
    Q_OBJECT
private slots:
    void predicate_data();
    void predicate();
    void caseModes_data();
    void caseModes();
    void layoutAndReplacements();
    void markerInCallersStatementIsIgnored();
    void hostileWordStaysOneLiteral_data();
    void hostileWordStaysOneLiteral();
    void identifierQuoting();
};
