#pragma once

// Names of the server objects of the SQLite stand-in server. SQLite cannot call package members
// ("KORVA.PKG_KORVA.GET_EMPRESA"), so each package routine is a flat SQL function named
// <PACKAGE>_<ROUTINE>; procedures are functions too (called as "SELECT f(...)", returning NULL).

namespace server::sqlite::names {

// Attached schemas. KORVA_FIS and KORVA_GER are files in the server folder; KORVA is
// an in-memory database of its own for every connection (the session).
inline constexpr char schemaFis[] = "KORVA_FIS";
inline constexpr char schemaGer[] = "KORVA_GER";
inline constexpr char schemaSession[] = "KORVA";
inline constexpr char fisFile[] = "korva_fis.db";
inline constexpr char gerFile[] = "korva_ger.db";

// KORVA.PKG_KORVA
inline constexpr char getEmpresa[] = "PKG_KORVA_GET_EMPRESA"; // () -> company code or NULL
inline constexpr char setEmpresa[] = "PKG_KORVA_SET_EMPRESA"; // (code) -> NULL
// KORVA.SET_NLS_PARAMETERS: decimal separator ',' and dates "DD/MM/YYYY" for the session;
// an optional argument gives another decimal separator.
inline constexpr char setNlsParameters[] = "SET_NLS_PARAMETERS"; // ([separator]) -> NULL

// KORVA_FIS.PKG_CONTA_CONTABIL
inline constexpr char nivel[] = "PKG_CONTA_CONTABIL_NIVEL";                // (classificacao) -> level
inline constexpr char possuiFilhos[] = "PKG_CONTA_CONTABIL_POSSUI_FILHOS"; // (account key) -> 0/1
inline constexpr char quantidadeMetricaDre[] =
    "PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE"; // (company, first date, last date, account, metric)

// KORVA.PKG_ERRO
inline constexpr char mensagemErro[] = "PKG_ERRO_MENSAGEM_ERRO"; // (raw text) -> text to show

// KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL
inline constexpr char gravaInconsistencia[] =
    "PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA"; // () -> rows recorded
inline constexpr char zeraInconsistencia[] = "PKG_INCONSISTENCIA_CONTABIL_ZERA_INCONSISTENCIA"; // () -> NULL
inline constexpr char adicionaInconsistencia[] =
    "PKG_INCONSISTENCIA_CONTABIL_ADICIONA"; // (empresa, data, chave, especie, documento, erro)
inline constexpr char limpaInconsistencia[] =
    "PKG_INCONSISTENCIA_CONTABIL_LIMPA"; // () zera + empties the table, one statement

// Oracle built-ins the SQLite statements may use.
inline constexpr char sysdate[] = "SYSDATE";    // () -> 'YYYY-MM-DD HH:MM:SS', local time
inline constexpr char toNumber[] = "TO_NUMBER"; // (text) -> number, session decimal separator
inline constexpr char toDate[] = "TO_DATE";     // (text [, format]) -> 'YYYY-MM-DD HH:MM:SS'
inline constexpr char toChar[] = "TO_CHAR";     // (value [, format]) -> text
inline constexpr char lastDay[] = "LAST_DAY";   // (date) -> last day of that month
inline constexpr char nvl[] = "NVL";            // (a, b)
inline constexpr char decode[] = "DECODE";      // (expr, search, result, ... [, default])
inline constexpr char raiseApplicationError[] =
    "RAISE_APPLICATION_ERROR"; // (code, text): fails with "ORA-<code>: text"

} // namespace server::sqlite::names
