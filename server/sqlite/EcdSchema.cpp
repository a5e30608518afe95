#include "server/sqlite/EcdSchema.h"

namespace server::sqlite {

QStringList ecdTableStatements()
{
    return {
        // The bookkeeping of a company: NUM_ORD is the book number of ANO_NUM_ORD, each later
        // year's book one more. Dates are ISO text, as the other tables of this server.
        QStringLiteral(R"(CREATE TABLE ECD_EMPRESA (
        CODIGO_EMPRESA NUMERIC NOT NULL PRIMARY KEY,
        IND_NIRE NUMERIC DEFAULT 0 NOT NULL CHECK (IND_NIRE IN (0, 1)),
        NIRE VARCHAR(11),
        COD_MUN VARCHAR(7),
        INSCRICAO_MUNICIPAL VARCHAR(20),
        NUM_ORD NUMERIC NOT NULL,
        ANO_NUM_ORD NUMERIC NOT NULL,
        NAT_LIVR VARCHAR(80) NOT NULL,
        IND_ESC CHAR(1) DEFAULT 'G' NOT NULL CHECK (IND_ESC IN ('G', 'R', 'A', 'B', 'Z')),
        IND_GRANDE_PORTE NUMERIC DEFAULT 0 NOT NULL CHECK (IND_GRANDE_PORTE IN (0, 1)),
        TIP_ECD NUMERIC DEFAULT 0 NOT NULL CHECK (TIP_ECD IN (0, 1, 2)),
        COD_SCP VARCHAR(14),
        IND_CENTRALIZADA NUMERIC DEFAULT 0 NOT NULL CHECK (IND_CENTRALIZADA IN (0, 1)),
        COD_PLAN_REF VARCHAR(2),
        DT_ARQ DATE,
        DT_ARQ_CONV DATE))"),
        // The signatories of J930; a signatory signs the books whose closing lies between
        // DATA_INICIO and DATA_FIM (either empty: no limit).
        QStringLiteral(R"(CREATE TABLE ECD_SIGNATARIO (
        CODIGO_EMPRESA NUMERIC NOT NULL,
        SEQUENCIA NUMERIC NOT NULL,
        NOME VARCHAR(100) NOT NULL,
        CPF_CNPJ VARCHAR(14) NOT NULL,
        QUALIFICACAO VARCHAR(100) NOT NULL,
        COD_ASSIN CHAR(3) NOT NULL,
        IND_CRC VARCHAR(20),
        EMAIL VARCHAR(60),
        FONE VARCHAR(14),
        UF_CRC CHAR(2),
        NUM_SEQ_CRC VARCHAR(30),
        DT_CRC DATE,
        IND_RESP_LEGAL CHAR(1) DEFAULT 'N' NOT NULL CHECK (IND_RESP_LEGAL IN ('S', 'N')),
        DATA_INICIO DATE,
        DATA_FIM DATE,
        PRIMARY KEY (CODIGO_EMPRESA, SEQUENCIA)))"),
        // Last year's J150 (or C650) lines as imported: one row per code of a company's fiscal year
        // (ANO: the year of that file), VALOR in centavos with its side.
        QStringLiteral(R"(CREATE TABLE ECD_ANTERIOR (
        CODIGO_EMPRESA NUMERIC NOT NULL,
        ANO NUMERIC NOT NULL,
        ORIGEM VARCHAR(4) NOT NULL CHECK (ORIGEM IN ('J150', 'C650')),
        SHA1 CHAR(40) NOT NULL,
        DATA_IMPORTACAO TIMESTAMP NOT NULL,
        COD_AGL VARCHAR(30) NOT NULL,
        NIVEL NUMERIC NOT NULL,
        DESCRICAO VARCHAR(255) NOT NULL,
        TIPO CHAR(1) NOT NULL CHECK (TIPO IN ('T', 'D')),
        COD_AGL_SUP VARCHAR(30),
        NU_ORDEM NUMERIC NOT NULL,
        VALOR NUMERIC NOT NULL,
        IND_DC CHAR(1) NOT NULL CHECK (IND_DC IN ('D', 'C')),
        PRIMARY KEY (CODIGO_EMPRESA, ANO, COD_AGL)))"),
    };
}

} // namespace server::sqlite
