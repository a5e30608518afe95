#pragma once

#include <QObject>

/// The statement on the generator's demo: an affiliated company's default branches, and the
/// current year against the closed one.
class DemoStatementTest : public QObject
{
    Q_OBJECT

private slots:
    void demoAffiliatedCompanyReportsItsDefaultBranches();
    void demoCurrentYearAgainstTheClosedOne();
};
