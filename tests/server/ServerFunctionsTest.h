/*
 * Declares the slots that QTest runs in the order written here, each _data slot feeding the one
 * named after it. The two members carry the seeded database and one open session from initTestCase
 * through to cleanupTestCase.
 */
#pragma once

#include "EmptyServerFixture.h"

#include <QObject>

#include <memory>

/// The server functions and session objects of the SQLite server, on a hand-made fixture.
class ServerFunctionsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void nivel_data();
    void nivel();
    void possuiFilhos_data();
    void possuiFilhos();
    void quantidadeMetricaDre_data();
    void quantidadeMetricaDre();
    void empresaAtual();
    void mensagemErro_data();
    void mensagemErro();
    void mensagemErroOfARealConstraintError();
    void inconsistencias();
    void doubleQuotedStringsAreIdentifiers();
    void sysdateReadsLocalTime();
    void roundKeepsThePlaces_data();
    void roundKeepsThePlaces();
    void conversions_data();
    void conversions();
    void clausulaInConvertsTextWithSessionFormats_data();
    void clausulaInConvertsTextWithSessionFormats();
    void clausulaInRefusesTextThatIsNoNumber();
    void empresasPermitidasFollowTheUser_data();
    void empresasPermitidasFollowTheUser();
    void openConnectionFailures();

private:
    std::unique_ptr<EmptyServerFixture> m_fixture;
    // Declared after m_fixture, so it is destroyed first and lets go of its connection before the
    // fixture goes.
    QSqlDatabase m_db;
};
