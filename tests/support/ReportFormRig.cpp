/*
 * Puts recording doubles in place of the application's message boxes, printer and clock for the
 * life of an object, and shows the report form on top of them. The base class installs the doubles
 * before the derived class makes the form, and destruction runs the other way round.
 */
#include "support/ReportFormRig.h"

#include "doubles/FixedClock.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/app/Application.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "support/UserSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>

RecordedSeams::RecordedSeams(std::shared_ptr<platform::report::RecordingPrinter> recordingPrinter)
    : printer(std::move(recordingPrinter))
{
    testsettings::fresh(); // no form remembers the choices of an earlier test
    m_oldBoxes = platform::app::setMessages(boxes);
    m_oldPrinter = platform::report::setPrinter(printer);
    m_oldClock = platform::app::setClock(
        std::make_shared<platform::app::FixedClock>(QDateTime({2024, 3, 5}, {10, 0})));
    // The handler captures this object, so the destructor has to clear it before the error list
    // goes.
    platform::app::Application::instance().setExceptionHandler(
        [this](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
}

RecordedSeams::~RecordedSeams()
{
    delete F_PesquisaGlobal5;
    // The global is reset so that no later code finds a pointer to the deleted form.
    F_PesquisaGlobal5 = nullptr;
    platform::app::Application::instance().setExceptionHandler({});
    platform::app::setMessages(m_oldBoxes);
    platform::report::setPrinter(m_oldPrinter);
    platform::app::setClock(m_oldClock);
}

ReportFormRig::ReportFormRig(int company, std::shared_ptr<platform::report::RecordingPrinter> printer)
    : RecordedSeams(std::move(printer))
{
    // The company is set on the session before the form is constructed, so the form starts with
    // it.
    platform::db::Query setCompany;
    setCompany.setSqlText(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(%1)").arg(company));
    setCompany.open();
    setCompany.close();
    form = new TF_RelDemonstrativoResultadoAnual;
    form->show();
    QApplication::setActiveWindow(form);
}

ReportFormRig::~ReportFormRig()
{
    delete form;
}

void ReportFormRig::leaveCompany()
{
    // Focus must first be on the combo for the move to the memo to count as leaving it.
    form->DBLookupComboBox1->setFocus();
    form->MemoFilial->setFocus();
}
