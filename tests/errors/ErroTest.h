/*
 * Declares the Qt Test class for the error dialog and the windows and boxes around it. Its slots
 * share one recorder of message boxes, renewed for each test.
 */
#pragma once

#include "doubles/RecordingMessageBoxes.h"
#include "platform/app/Seams.h"

#include <QObject>

#include <memory>

class ErroTest : public QObject
{
    Q_OBJECT
    std::shared_ptr<platform::app::RecordingMessageBoxes> m_boxes;

private slots:
    /* Qt Test finds these four by name: the TestCase pair runs once around the class, the other
       pair around each test and data row. */
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void ordinaryErrorShowsTranslationAndKeepsRawText_data();
    void ordinaryErrorShowsTranslationAndKeepsRawText();
    void serverErrorShowsTranslation_data();
    void serverErrorShowsTranslation();
    void abortAndForeignObjects();
    void postingErrorShowsInconsistenciesAndResets();
    void postingErrorWithoutInconsistenciesShowsNothingAndResets();
    void failingRecordSkipsTheReset();
    void failingWindowStillResets();
    void failingTranslationReachesStandardBoxOnce_data();
    void failingTranslationReachesStandardBoxOnce();
    void endedSessionShownInPortuguese();
    void clipboardText_data();
    void clipboardText();
    void dialogLookAndClosing();
    void opensOverTheWindowItCameFrom();
    void keyboardCopyMoveAndButton();
};
