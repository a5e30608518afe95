#pragma once

#include <QObject>

/// The form's last choices, remembered per user and company: restored when it opens, dropped
/// where a code no longer exists, forgotten with "Limpar".
class RememberedChoicesTest : public QObject
{
    Q_OBJECT

private slots:
    void remembersWhatRan();
    void limparGoesBackToTheDefaults();
    void codesThatNoLongerExistAreDropped_data();
    void codesThatNoLongerExistAreDropped();
};
