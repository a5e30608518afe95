#pragma once

#include <QObject>

/// The batch front end run as a process on the fixture: exit status and messages, the PDF's text,
/// the form's defaults, and no widgets library loaded.
class BatchFrontEndTest : public QObject
{
    Q_OBJECT

private slots:
    void batch_data();
    void batch();
    void longValuesEchoedCut_data();
    void longValuesEchoedCut();
    void manPageNamesEveryOption();
    void batchPdfText();
    void batchPdfOutline();
    void batchTakesTheFormsDefaults();
    void batchLoadsNoWidgets();
};
