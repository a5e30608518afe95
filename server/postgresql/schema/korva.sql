-- Schemas, tables, indexes and server functions of the module on PostgreSQL 15.
-- Idempotent: running it again on a database that has it changes nothing and loses no row.
-- Run as the owner of the database, e.g. psql -v ON_ERROR_STOP=1 -d DB -f korva.sql.
--
-- Oracle packages become functions named <PACKAGE>_<ROUTINE> in the package's schema. Package
-- state (company, number and date formats) lives in session settings (korva.*); what a session
-- writes (KORVA.CLAUSULA_IN, korva_session, EMPRESAS_PERMITIDAS, the collected inconsistencies)
-- lives in temporary tables that korva.inicia_sessao() creates: pg_temp.<name> in the statements.

SET client_min_messages = warning;

CREATE SCHEMA IF NOT EXISTS korva;
CREATE SCHEMA IF NOT EXISTS korva_fis;
CREATE SCHEMA IF NOT EXISTS korva_ger;

-- Amounts and codes are NUMERIC (exact decimals, read as Oracle's NUMBER); classifications
-- compare in byte order (COLLATE "C"), so sub-accounts are a range of the classification index.
CREATE TABLE IF NOT EXISTS korva_fis.empresa (
    codigo_empresa NUMERIC NOT NULL PRIMARY KEY,
    razao_social VARCHAR(60) NOT NULL,
    cgc VARCHAR(18),
    inscricao_estadual VARCHAR(20),
    endereco VARCHAR(60),
    cidade VARCHAR(40),
    uf CHAR(2),
    logotipo BYTEA);

-- codigo_empresa owns the branch; codigo_empresa_filial is the branch's own company.
CREATE TABLE IF NOT EXISTS korva_fis.filial (
    id_filial NUMERIC NOT NULL PRIMARY KEY,
    codigo_empresa NUMERIC NOT NULL,
    codigo_empresa_filial NUMERIC NOT NULL,
    codigo_filial NUMERIC NOT NULL,
    padrao NUMERIC DEFAULT 1 NOT NULL,
    ativo NUMERIC DEFAULT 1 NOT NULL,
    coligada NUMERIC DEFAULT 0 NOT NULL);

CREATE TABLE IF NOT EXISTS korva_fis.conta_contabil (
    codigo_conta_contabil NUMERIC NOT NULL PRIMARY KEY,
    codigo_empresa NUMERIC NOT NULL,
    classificacao VARCHAR(30) COLLATE "C" NOT NULL,
    descricao VARCHAR(80) NOT NULL,
    conta NUMERIC,
    grupo_contas CHAR(2),
    metrica_dre NUMERIC);

CREATE TABLE IF NOT EXISTS korva_fis.saldo_conta (
    codigo_conta_contabil NUMERIC NOT NULL,
    data TIMESTAMP(0) NOT NULL,
    id_filial NUMERIC,
    codigo_objeto_custo NUMERIC,
    total_debito NUMERIC DEFAULT 0 NOT NULL,
    total_credito NUMERIC DEFAULT 0 NOT NULL);

CREATE TABLE IF NOT EXISTS korva_fis.lancamento_contabil (
    id_lancamento_contabil NUMERIC NOT NULL PRIMARY KEY,
    codigo_empresa NUMERIC NOT NULL,
    data TIMESTAMP(0) NOT NULL,
    origem NUMERIC NOT NULL,
    historico VARCHAR(200));

CREATE TABLE IF NOT EXISTS korva_fis.item_lancamento_contabil (
    id_item_lancamento_contabil NUMERIC NOT NULL PRIMARY KEY,
    id_lancamento_contabil NUMERIC NOT NULL,
    codigo_conta_contabil NUMERIC NOT NULL,
    id_filial NUMERIC,
    codigo_objeto_custo NUMERIC,
    tipo CHAR(1) NOT NULL CHECK (tipo IN ('D', 'C')),
    valor NUMERIC NOT NULL);

CREATE TABLE IF NOT EXISTS korva_fis.configuracao_exercicio (
    id_configuracao_exercicio NUMERIC NOT NULL PRIMARY KEY,
    codigo_empresa NUMERIC NOT NULL,
    data_inicio TIMESTAMP(0) NOT NULL,
    data_final TIMESTAMP(0) NOT NULL);

CREATE TABLE IF NOT EXISTS korva_fis.encerramento_exercicio (
    id_encerramento_exercicio NUMERIC NOT NULL PRIMARY KEY,
    id_configuracao_exercicio NUMERIC NOT NULL,
    data_encerramento TIMESTAMP(0) NOT NULL,
    data_cancelamento TIMESTAMP(0));

CREATE TABLE IF NOT EXISTS korva_fis.inconsistencia_contabilizacao (
    codigo_empresa NUMERIC,
    data TIMESTAMP(0),
    chave NUMERIC,
    especie VARCHAR(30),
    documento VARCHAR(30),
    descricao_erro VARCHAR(4000));

-- What the online posting finds wrong: GRAVA_INCONSISTENCIA records these rows as well.
CREATE TABLE IF NOT EXISTS korva_fis.inconsistencia_pendente (
    codigo_empresa NUMERIC,
    data TIMESTAMP(0),
    chave NUMERIC,
    especie VARCHAR(30),
    documento VARCHAR(30),
    descricao_erro VARCHAR(4000));

CREATE TABLE IF NOT EXISTS korva_fis.metrica_dre (
    codigo_metrica_dre NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(60) NOT NULL);

-- A row without an account counts for every account of the metric.
CREATE TABLE IF NOT EXISTS korva_fis.quantidade_metrica_dre (
    codigo_empresa NUMERIC NOT NULL,
    codigo_metrica_dre NUMERIC NOT NULL,
    codigo_conta_contabil NUMERIC,
    data TIMESTAMP(0) NOT NULL,
    quantidade NUMERIC NOT NULL);

CREATE TABLE IF NOT EXISTS korva_ger.objeto_custo (
    codigo_objeto_custo NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(60) NOT NULL,
    codigo_objeto_custo_pai NUMERIC);

-- Companies each database user may report on; copied into EMPRESAS_PERMITIDAS per session.
CREATE TABLE IF NOT EXISTS korva_ger.usuario_empresa (
    usuario VARCHAR(30) NOT NULL,
    codigo_empresa NUMERIC NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa));

-- Raw message fragment -> text shown to the user; the first match by ID wins.
CREATE TABLE IF NOT EXISTS korva_ger.erro_mensagem (
    id_erro_mensagem NUMERIC NOT NULL PRIMARY KEY,
    padrao VARCHAR(200) NOT NULL,
    mensagem VARCHAR(2000) NOT NULL);

CREATE INDEX IF NOT EXISTS filial_empresa ON korva_fis.filial (codigo_empresa, codigo_filial);
CREATE INDEX IF NOT EXISTS filial_empresa_filial ON korva_fis.filial (codigo_empresa_filial);
CREATE UNIQUE INDEX IF NOT EXISTS conta_contabil_classificacao
    ON korva_fis.conta_contabil (codigo_empresa, classificacao COLLATE "C");
CREATE INDEX IF NOT EXISTS saldo_conta_conta_data ON korva_fis.saldo_conta (codigo_conta_contabil, data);
-- The postings of a period are a range of this index, which holds what the report reads of them
-- (it replaces the index on the date alone).
CREATE INDEX IF NOT EXISTS lancamento_contabil_data_origem
    ON korva_fis.lancamento_contabil (data, origem, id_lancamento_contabil);
DROP INDEX IF EXISTS korva_fis.lancamento_contabil_data;
CREATE INDEX IF NOT EXISTS item_lancamento_lancamento ON korva_fis.item_lancamento_contabil (id_lancamento_contabil);
-- The rows the report cannot read, kept apart as they are written: the check before the report
-- reads these (empty) indexes instead of every row. Each WHERE is, word for word, the condition
-- of the check statement (RelDemonstrativoResultadoAnual_VerificaDados), so that the planner may
-- use them.
CREATE INDEX IF NOT EXISTS saldo_conta_ilegivel ON korva_fis.saldo_conta (codigo_conta_contabil)
    WHERE data IS NULL OR NOT isfinite(data)
       OR total_debito NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308
       OR total_credito NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308;
CREATE INDEX IF NOT EXISTS lancamento_contabil_ilegivel ON korva_fis.lancamento_contabil (id_lancamento_contabil)
    WHERE data IS NULL OR NOT isfinite(data);
CREATE INDEX IF NOT EXISTS item_lancamento_ilegivel ON korva_fis.item_lancamento_contabil (codigo_conta_contabil)
    WHERE valor NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308;
CREATE INDEX IF NOT EXISTS item_lancamento_tipo_ilegivel ON korva_fis.item_lancamento_contabil (codigo_conta_contabil)
    WHERE tipo IS NULL OR tipo NOT IN ('D', 'C');
CREATE INDEX IF NOT EXISTS encerramento_configuracao ON korva_fis.encerramento_exercicio (id_configuracao_exercicio);
CREATE INDEX IF NOT EXISTS quantidade_metrica_empresa
    ON korva_fis.quantidade_metrica_dre (codigo_empresa, codigo_metrica_dre, data);
CREATE INDEX IF NOT EXISTS objeto_custo_pai ON korva_ger.objeto_custo (codigo_objeto_custo_pai);

-- The items of an account: the drill-down of a line with few items reads them account by account
-- instead of every item of the two years.
CREATE INDEX IF NOT EXISTS item_lancamento_conta
    ON korva_fis.item_lancamento_contabil (codigo_conta_contabil, id_lancamento_contabil);

-- --- The DRE in the form of the law ---------------------------------------------------------------

-- A model of lines: the built-in ones have no company and a short name (sigla) the batch chooses
-- them by; a company's own copy names the model it was copied from.
CREATE TABLE IF NOT EXISTS korva_fis.dre_modelo (
    codigo_modelo NUMERIC NOT NULL PRIMARY KEY,
    codigo_empresa NUMERIC,
    nome VARCHAR(60) NOT NULL,
    sigla VARCHAR(10),
    codigo_modelo_origem NUMERIC);

-- tipo T: a total of its children; D: a detail line, the only kind accounts map to.
CREATE TABLE IF NOT EXISTS korva_fis.dre_modelo_linha (
    codigo_modelo NUMERIC NOT NULL,
    cod_agl VARCHAR(30) COLLATE "C" NOT NULL,
    descricao VARCHAR(200) NOT NULL,
    ind_grp_dre CHAR(1) NOT NULL CHECK (ind_grp_dre IN ('D', 'R')),
    tipo CHAR(1) NOT NULL CHECK (tipo IN ('T', 'D')),
    cod_agl_sup VARCHAR(30) COLLATE "C",
    nu_ordem NUMERIC NOT NULL,
    PRIMARY KEY (codigo_modelo, cod_agl));

-- One code per analytic result account of a chart (codigo_empresa: the chart's company); an
-- account without a row is unmapped.
CREATE TABLE IF NOT EXISTS korva_fis.dre_mapeamento (
    codigo_conta_contabil NUMERIC NOT NULL PRIMARY KEY,
    codigo_empresa NUMERIC NOT NULL,
    cod_agl VARCHAR(30) COLLATE "C" NOT NULL,
    origem VARCHAR(12) NOT NULL CHECK (origem IN ('preenchido', 'digitado', 'importado')),
    confirmado CHAR(1) DEFAULT 'N' NOT NULL CHECK (confirmado IN ('S', 'N')),
    usuario VARCHAR(30),
    data_alteracao TIMESTAMP(0));

-- Pre-fill: the longest prefix of an account's classification gives its proposed code.
CREATE TABLE IF NOT EXISTS korva_fis.dre_regra_preenchimento (
    codigo_empresa NUMERIC NOT NULL,
    prefixo VARCHAR(30) COLLATE "C" NOT NULL,
    cod_agl VARCHAR(30) COLLATE "C" NOT NULL,
    PRIMARY KEY (codigo_empresa, prefixo));

CREATE INDEX IF NOT EXISTS dre_mapeamento_empresa ON korva_fis.dre_mapeamento (codigo_empresa);
CREATE INDEX IF NOT EXISTS dre_modelo_empresa ON korva_fis.dre_modelo (codigo_empresa);

-- The two built-in models; a model already there is left as it is.
INSERT INTO korva_fis.dre_modelo (codigo_modelo, codigo_empresa, nome, sigla, codigo_modelo_origem)
VALUES (1, NULL, 'Prática (CPC 26)', 'pratica', NULL),
       (2, NULL, 'Lei 6.404, art. 187', 'lei', NULL)
ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.dre_modelo_linha
    (codigo_modelo, cod_agl, descricao, ind_grp_dre, tipo, cod_agl_sup, nu_ordem)
VALUES
    (1, '3.T01', 'RECEITA BRUTA', 'R', 'T', '3.T02', 10),
    (1, '3.01.01', 'Venda de mercadorias e produtos', 'R', 'D', '3.T01', 20),
    (1, '3.01.02', 'Prestação de serviços', 'R', 'D', '3.T01', 30),
    (1, '3.01.03', 'Outras receitas da atividade', 'R', 'D', '3.T01', 40),
    (1, '3.T01D', '(−) DEDUÇÕES DA RECEITA BRUTA', 'D', 'T', '3.T02', 50),
    (1, '3.02.01', '(−) Vendas canceladas e devoluções', 'D', 'D', '3.T01D', 60),
    (1, '3.02.02', '(−) Descontos incondicionais e abatimentos', 'D', 'D', '3.T01D', 70),
    (1, '3.02.03', '(−) Tributos incidentes sobre vendas e serviços', 'D', 'D', '3.T01D', 80),
    (1, '3.02.04', '(−) Outras deduções da receita', 'D', 'D', '3.T01D', 90),
    (1, '3.T02', 'RECEITA LÍQUIDA', 'R', 'T', '3.T04', 100),
    (1, '3.T03', '(−) CUSTO DOS PRODUTOS, MERCADORIAS E SERVIÇOS VENDIDOS', 'D', 'T', '3.T04', 110),
    (1, '3.03.01', '(−) Custo dos produtos vendidos', 'D', 'D', '3.T03', 120),
    (1, '3.03.02', '(−) Custo das mercadorias vendidas', 'D', 'D', '3.T03', 130),
    (1, '3.03.03', '(−) Custo dos serviços prestados', 'D', 'D', '3.T03', 140),
    (1, '3.03.04', '(−) Outros custos', 'D', 'D', '3.T03', 150),
    (1, '3.T04', 'LUCRO BRUTO', 'R', 'T', '3.P4', 160),
    (1, '3.P4D', '(−) DESPESAS OPERACIONAIS', 'D', 'T', '3.P4', 170),
    (1, '3.04.01', '(−) Despesas com vendas', 'D', 'D', '3.P4D', 180),
    (1, '3.04.02', '(−) Despesas gerais e administrativas', 'D', 'D', '3.P4D', 190),
    (1, '3.04.03', '(−) Outras despesas operacionais', 'D', 'D', '3.P4D', 200),
    (1, '3.04.04', 'Outras receitas operacionais', 'R', 'D', '3.P4D', 210),
    (1, '3.04.05', 'Resultado de equivalência patrimonial', 'R', 'D', '3.P4D', 220),
    (1, '3.T06', 'OUTRAS RECEITAS E OUTRAS DESPESAS', 'R', 'T', '3.P4', 230),
    (1, '3.06.01', 'Outras receitas', 'R', 'D', '3.T06', 240),
    (1, '3.06.02', '(−) Outras despesas', 'D', 'D', '3.T06', 250),
    (1, '3.P4', 'RESULTADO ANTES DO RESULTADO FINANCEIRO', 'R', 'T', '3.T09', 260),
    (1, '3.T05', 'RESULTADO FINANCEIRO', 'R', 'T', '3.T09', 270),
    (1, '3.05.01', 'Receitas financeiras', 'R', 'D', '3.T05', 280),
    (1, '3.05.02', '(−) Despesas financeiras', 'D', 'D', '3.T05', 290),
    (1, '3.T09', 'RESULTADO ANTES DO IRPJ E DA CSLL', 'R', 'T', '3.T10', 300),
    (1, '3.T07', '(−) PROVISÃO PARA IRPJ E CSLL', 'D', 'T', '3.T10', 310),
    (1, '3.07.01', '(−) Contribuição social sobre o lucro', 'D', 'D', '3.T07', 320),
    (1, '3.07.02', '(−) Imposto de renda da pessoa jurídica', 'D', 'D', '3.T07', 330),
    (1, '3.T10', 'RESULTADO ANTES DAS PARTICIPAÇÕES', 'R', 'T', '3', 340),
    (1, '3.T08', '(−) PARTICIPAÇÕES', 'D', 'T', '3', 350),
    (1, '3.08.01', '(−) Participações de debêntures', 'D', 'D', '3.T08', 360),
    (1, '3.08.02', '(−) Participações de empregados', 'D', 'D', '3.T08', 370),
    (1, '3.08.03', '(−) Participações de administradores e partes beneficiárias', 'D', 'D', '3.T08', 380),
    (1, '3.08.04', '(−) Contribuições a instituições ou fundos de assistência ou previdência de empregados', 'D', 'D', '3.T08', 390),
    (1, '3.08.05', '(−) Outras participações', 'D', 'D', '3.T08', 400),
    (1, '3', 'RESULTADO LÍQUIDO DO EXERCÍCIO', 'R', 'T', NULL, 410),
    (2, '3.T01', 'RECEITA BRUTA', 'R', 'T', '3.T02', 10),
    (2, '3.01.01', 'Venda de mercadorias e produtos', 'R', 'D', '3.T01', 20),
    (2, '3.01.02', 'Prestação de serviços', 'R', 'D', '3.T01', 30),
    (2, '3.01.03', 'Outras receitas da atividade', 'R', 'D', '3.T01', 40),
    (2, '3.T01D', '(−) DEDUÇÕES DA RECEITA BRUTA', 'D', 'T', '3.T02', 50),
    (2, '3.02.01', '(−) Vendas canceladas e devoluções', 'D', 'D', '3.T01D', 60),
    (2, '3.02.02', '(−) Descontos incondicionais e abatimentos', 'D', 'D', '3.T01D', 70),
    (2, '3.02.03', '(−) Tributos incidentes sobre vendas e serviços', 'D', 'D', '3.T01D', 80),
    (2, '3.02.04', '(−) Outras deduções da receita', 'D', 'D', '3.T01D', 90),
    (2, '3.T02', 'RECEITA LÍQUIDA', 'R', 'T', '3.T04', 100),
    (2, '3.T03', '(−) CUSTO DOS PRODUTOS, MERCADORIAS E SERVIÇOS VENDIDOS', 'D', 'T', '3.T04', 110),
    (2, '3.03.01', '(−) Custo dos produtos vendidos', 'D', 'D', '3.T03', 120),
    (2, '3.03.02', '(−) Custo das mercadorias vendidas', 'D', 'D', '3.T03', 130),
    (2, '3.03.03', '(−) Custo dos serviços prestados', 'D', 'D', '3.T03', 140),
    (2, '3.03.04', '(−) Outros custos', 'D', 'D', '3.T03', 150),
    (2, '3.T04', 'LUCRO BRUTO', 'R', 'T', '3.L4', 160),
    (2, '3.L4D', '(−) DESPESAS OPERACIONAIS', 'D', 'T', '3.L4', 170),
    (2, '3.04.01', '(−) Despesas com vendas', 'D', 'D', '3.L4D', 180),
    (2, '3.04.02', '(−) Despesas gerais e administrativas', 'D', 'D', '3.L4D', 190),
    (2, '3.04.03', '(−) Outras despesas operacionais', 'D', 'D', '3.L4D', 200),
    (2, '3.04.04', 'Outras receitas operacionais', 'R', 'D', '3.L4D', 210),
    (2, '3.04.05', 'Resultado de equivalência patrimonial', 'R', 'D', '3.L4D', 220),
    (2, '3.T05', 'DESPESAS FINANCEIRAS LÍQUIDAS DAS RECEITAS', 'R', 'T', '3.L4D', 230),
    (2, '3.05.01', 'Receitas financeiras', 'R', 'D', '3.T05', 240),
    (2, '3.05.02', '(−) Despesas financeiras', 'D', 'D', '3.T05', 250),
    (2, '3.L4', 'LUCRO (PREJUÍZO) OPERACIONAL', 'R', 'T', '3.T09', 260),
    (2, '3.T06', 'OUTRAS RECEITAS E OUTRAS DESPESAS', 'R', 'T', '3.T09', 270),
    (2, '3.06.01', 'Outras receitas', 'R', 'D', '3.T06', 280),
    (2, '3.06.02', '(−) Outras despesas', 'D', 'D', '3.T06', 290),
    (2, '3.T09', 'RESULTADO ANTES DO IRPJ E DA CSLL', 'R', 'T', '3.T10', 300),
    (2, '3.T07', '(−) PROVISÃO PARA IRPJ E CSLL', 'D', 'T', '3.T10', 310),
    (2, '3.07.01', '(−) Contribuição social sobre o lucro', 'D', 'D', '3.T07', 320),
    (2, '3.07.02', '(−) Imposto de renda da pessoa jurídica', 'D', 'D', '3.T07', 330),
    (2, '3.T10', 'RESULTADO ANTES DAS PARTICIPAÇÕES', 'R', 'T', '3', 340),
    (2, '3.T08', '(−) PARTICIPAÇÕES', 'D', 'T', '3', 350),
    (2, '3.08.01', '(−) Participações de debêntures', 'D', 'D', '3.T08', 360),
    (2, '3.08.02', '(−) Participações de empregados', 'D', 'D', '3.T08', 370),
    (2, '3.08.03', '(−) Participações de administradores e partes beneficiárias', 'D', 'D', '3.T08', 380),
    (2, '3.08.04', '(−) Contribuições a instituições ou fundos de assistência ou previdência de empregados', 'D', 'D', '3.T08', 390),
    (2, '3.08.05', '(−) Outras participações', 'D', 'D', '3.T08', 400),
    (2, '3', 'RESULTADO LÍQUIDO DO EXERCÍCIO', 'R', 'T', NULL, 410)
ON CONFLICT DO NOTHING;

-- --- The ECD data of a company -------------------------------------------------------------------

-- The bookkeeping of a company: num_ord is the book number of ano_num_ord, each later year's
-- book one more.
CREATE TABLE IF NOT EXISTS korva_fis.ecd_empresa (
    codigo_empresa NUMERIC NOT NULL PRIMARY KEY,
    ind_nire NUMERIC DEFAULT 0 NOT NULL CHECK (ind_nire IN (0, 1)),
    nire VARCHAR(11),
    cod_mun VARCHAR(7),
    inscricao_municipal VARCHAR(20),
    num_ord NUMERIC NOT NULL,
    ano_num_ord NUMERIC NOT NULL,
    nat_livr VARCHAR(80) NOT NULL,
    ind_esc CHAR(1) DEFAULT 'G' NOT NULL CHECK (ind_esc IN ('G', 'R', 'A', 'B', 'Z')),
    ind_grande_porte NUMERIC DEFAULT 0 NOT NULL CHECK (ind_grande_porte IN (0, 1)),
    tip_ecd NUMERIC DEFAULT 0 NOT NULL CHECK (tip_ecd IN (0, 1, 2)),
    cod_scp VARCHAR(14),
    ind_centralizada NUMERIC DEFAULT 0 NOT NULL CHECK (ind_centralizada IN (0, 1)),
    cod_plan_ref VARCHAR(2),
    dt_arq TIMESTAMP(0),
    dt_arq_conv TIMESTAMP(0));

-- The signatories of J930; a signatory signs the books whose closing lies between data_inicio
-- and data_fim (either empty: no limit).
CREATE TABLE IF NOT EXISTS korva_fis.ecd_signatario (
    codigo_empresa NUMERIC NOT NULL,
    sequencia NUMERIC NOT NULL,
    nome VARCHAR(100) NOT NULL,
    cpf_cnpj VARCHAR(14) NOT NULL,
    qualificacao VARCHAR(100) NOT NULL,
    cod_assin CHAR(3) NOT NULL,
    ind_crc VARCHAR(20),
    email VARCHAR(60),
    fone VARCHAR(14),
    uf_crc CHAR(2),
    num_seq_crc VARCHAR(30),
    dt_crc TIMESTAMP(0),
    ind_resp_legal CHAR(1) DEFAULT 'N' NOT NULL CHECK (ind_resp_legal IN ('S', 'N')),
    data_inicio TIMESTAMP(0),
    data_fim TIMESTAMP(0),
    PRIMARY KEY (codigo_empresa, sequencia));

-- Last year's J150 (or C650) lines as imported: one row per code of a company's fiscal year (ano:
-- the year of that file), valor in centavos with its side.
CREATE TABLE IF NOT EXISTS korva_fis.ecd_anterior (
    codigo_empresa NUMERIC NOT NULL,
    ano NUMERIC NOT NULL,
    origem VARCHAR(4) NOT NULL CHECK (origem IN ('J150', 'C650')),
    sha1 CHAR(40) NOT NULL,
    data_importacao TIMESTAMP(0) NOT NULL,
    cod_agl VARCHAR(30) COLLATE "C" NOT NULL,
    nivel NUMERIC NOT NULL,
    descricao VARCHAR(255) NOT NULL,
    tipo CHAR(1) NOT NULL CHECK (tipo IN ('T', 'D')),
    cod_agl_sup VARCHAR(30) COLLATE "C",
    nu_ordem NUMERIC NOT NULL,
    valor NUMERIC NOT NULL,
    ind_dc CHAR(1) NOT NULL CHECK (ind_dc IN ('D', 'C')),
    PRIMARY KEY (codigo_empresa, ano, cod_agl));

-- --- The session -------------------------------------------------------------------------------

-- Creates the session's own tables (temporary: never seen by another session, dropped with it)
-- and fills EMPRESAS_PERMITIDAS with the companies of the login user. Safe to call again.
CREATE OR REPLACE FUNCTION korva.inicia_sessao() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS clausula_in (
        chave INTEGER NOT NULL, numero NUMERIC, data TIMESTAMP(0), caracter TEXT);
    CREATE INDEX IF NOT EXISTS clausula_in_chave ON pg_temp.clausula_in (chave, numero);
    CREATE TEMP TABLE IF NOT EXISTS korva_session (name TEXT, c_value TEXT, n_value NUMERIC);
    CREATE TEMP TABLE IF NOT EXISTS empresas_permitidas (codigo_empresa NUMERIC NOT NULL PRIMARY KEY);
    CREATE TEMP TABLE IF NOT EXISTS inconsistencia_sessao (
        codigo_empresa NUMERIC, data TIMESTAMP(0), chave NUMERIC, especie VARCHAR(30),
        documento VARCHAR(30), descricao_erro VARCHAR(4000));
    -- Unqualified, the package functions and DUAL resolve as on the other servers.
    PERFORM set_config('search_path', 'korva, korva_fis, korva_ger, public', false);
    -- A backslash in a literal is a letter, whatever the server's or the database's default: the
    -- module quotes text (a typed search word) by doubling single quotes only.
    PERFORM set_config('standard_conforming_strings', 'on', false);
    DELETE FROM pg_temp.empresas_permitidas;
    INSERT INTO pg_temp.empresas_permitidas (codigo_empresa)
    SELECT DISTINCT codigo_empresa FROM korva_ger.usuario_empresa WHERE upper(usuario) = upper(session_user);
END $$;

-- One row, as Oracle's DUAL.
CREATE OR REPLACE VIEW korva.dual AS SELECT CAST('X' AS VARCHAR(1)) AS dummy, LOCALTIMESTAMP(0) AS sysdate;

-- --- Oracle built-ins ------------------------------------------------------------------------------

-- Number text in the session's format: decimal separator korva.separador ('.' until
-- SET_NLS_PARAMETERS), '.' always accepted; blank gives NULL.
CREATE OR REPLACE FUNCTION korva.to_number(p_texto TEXT) RETURNS NUMERIC LANGUAGE plpgsql STABLE AS $$
DECLARE
    separador TEXT := coalesce(nullif(current_setting('korva.separador', true), ''), '.');
    texto TEXT := btrim(p_texto);
BEGIN
    IF texto IS NULL OR texto = '' THEN
        RETURN NULL;
    END IF;
    IF separador <> '.' AND strpos(texto, separador) > 0 THEN
        texto := replace(texto, separador, '.');
    END IF;
    IF texto !~ '^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION USING ERRCODE = '22P02',
            MESSAGE = format('invalid input syntax for type numeric: "%s"', p_texto);
    END IF;
    RETURN texto::NUMERIC;
END $$;

-- Date text in the session's format: "DD/MM/YYYY" [HH24:MI[:SS]] after SET_NLS_PARAMETERS;
-- ISO text always accepted; blank gives NULL.
CREATE OR REPLACE FUNCTION korva.to_date(p_texto TEXT) RETURNS TIMESTAMP(0) LANGUAGE plpgsql STABLE AS $$
DECLARE
    texto TEXT := btrim(p_texto);
    partes TEXT[];
BEGIN
    IF texto IS NULL OR texto = '' THEN
        RETURN NULL;
    END IF;
    IF texto ~ '^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([ T][0-9]{1,2}:[0-9]{2}(:[0-9]{2})?)?$' THEN
        RETURN texto::TIMESTAMP(0);
    END IF;
    partes := regexp_match(texto, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})( ([0-9]{1,2}):([0-9]{2})(:([0-9]{2}))?)?$');
    IF partes IS NULL OR coalesce(current_setting('korva.formato_data', true), '') <> 'DD/MM/YYYY' THEN
        RAISE EXCEPTION USING ERRCODE = '22007',
            MESSAGE = format('invalid input syntax for type timestamp: "%s"', p_texto);
    END IF;
    RETURN make_timestamp(partes[3]::INT, partes[2]::INT, partes[1]::INT,
                          coalesce(partes[5], '0')::INT, coalesce(partes[6], '0')::INT,
                          coalesce(partes[8], '0')::DOUBLE PRECISION);
EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
    RAISE EXCEPTION USING ERRCODE = '22007',
        MESSAGE = format('invalid input syntax for type timestamp: "%s"', p_texto);
END $$;

-- Fails with "ORA-<code>: text", as the production server's packages do (e.g. CTB_ONLINE errors).
CREATE OR REPLACE FUNCTION korva.raise_application_error(p_codigo INTEGER, p_texto TEXT)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'P0001',
        MESSAGE = format('ORA-%s: %s', lpad(abs(p_codigo)::TEXT, 5, '0'), p_texto);
END $$;

-- --- KORVA.PKG_KORVA and SET_NLS_PARAMETERS ---------------------------------------------------------

CREATE OR REPLACE FUNCTION korva.pkg_korva_get_empresa() RETURNS NUMERIC LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('korva.empresa', true), '')::NUMERIC
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva_set_empresa(p_empresa NUMERIC) RETURNS void LANGUAGE sql AS $$
    SELECT set_config('korva.empresa', coalesce(p_empresa::TEXT, ''), false)
$$;

CREATE OR REPLACE FUNCTION korva.set_nls_parameters(p_separador TEXT DEFAULT ',') RETURNS void
LANGUAGE sql AS $$
    SELECT set_config('korva.separador', coalesce(nullif(left(p_separador, 1), ''), ','), false),
           set_config('korva.formato_data', 'DD/MM/YYYY', false)
$$;

-- --- KORVA_FIS.PKG_CONTA_CONTABIL ---------------------------------------------------------------------

-- Number of dot-separated parts: '3' 1, '3.1' 2, '3.1.01.001' 4.
CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil_nivel(p_classificacao TEXT) RETURNS INTEGER
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(cardinality(array_remove(string_to_array(btrim(p_classificacao), '.'), '')), 0)
$$;

-- 1 when an account of the same company has a classification starting with the account's and a
-- dot; read as the range ['c.', 'c/') of the classification index.
CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil_possui_filhos(p_conta NUMERIC) RETURNS INTEGER
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_conta IS NULL THEN NULL ELSE coalesce(
        (SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fis.conta_contabil f
                                   WHERE f.codigo_empresa = c.codigo_empresa
                                     AND f.classificacao >= c.classificacao || '.'
                                     AND f.classificacao < c.classificacao || '/') THEN 1 ELSE 0 END
           FROM korva_fis.conta_contabil c WHERE c.codigo_conta_contabil = p_conta), 0) END
$$;

-- Sum of the metric's quantities of the company dated p_inicio..p_fim (both included) whose
-- account is p_conta or none; 0 when there are none or the metric is null.
CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil_quantidade_metrica_dre(
    p_empresa NUMERIC, p_inicio TIMESTAMP, p_fim TIMESTAMP, p_conta NUMERIC, p_metrica NUMERIC)
RETURNS NUMERIC LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(sum(q.quantidade), 0)
      FROM korva_fis.quantidade_metrica_dre q
     WHERE q.codigo_empresa = p_empresa
       AND q.codigo_metrica_dre = p_metrica
       AND q.data BETWEEN p_inicio AND p_fim
       AND (q.codigo_conta_contabil IS NULL OR q.codigo_conta_contabil = p_conta)
$$;

-- --- KORVA.PKG_ERRO ---------------------------------------------------------------------------------

-- The message of the first translation (by id) whose pattern occurs in the raw text, any case.
CREATE OR REPLACE FUNCTION korva.pkg_erro_mensagem_erro(p_texto TEXT) RETURNS TEXT
LANGUAGE plpgsql STABLE AS $$
DECLARE
    mostrada TEXT;
BEGIN
    IF p_texto IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT m.mensagem INTO mostrada
      FROM korva_ger.erro_mensagem m
     WHERE m.padrao <> '' AND strpos(lower(p_texto), lower(m.padrao)) > 0
     ORDER BY m.id_erro_mensagem
     LIMIT 1;
    RETURN coalesce(mostrada, format('Ocorreu um erro não previsto no servidor: "%s"', p_texto));
END $$;

-- --- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL ----------------------------------------------------------

-- Collects one inconsistency in the session (what a failed posting does).
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_adiciona(
    p_empresa NUMERIC, p_data TIMESTAMP, p_chave NUMERIC, p_especie TEXT, p_documento TEXT, p_erro TEXT)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pg_temp.inconsistencia_sessao VALUES (p_empresa, p_data, p_chave, p_especie, p_documento, p_erro);
END $$;

-- Writes what the session collected and every pending row; returns how many rows it wrote.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS INTEGER
LANGUAGE plpgsql AS $$
DECLARE
    sessao INTEGER;
    pendentes INTEGER;
BEGIN
    INSERT INTO korva_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro FROM pg_temp.inconsistencia_sessao;
    GET DIAGNOSTICS sessao = ROW_COUNT;
    INSERT INTO korva_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro FROM korva_fis.inconsistencia_pendente;
    GET DIAGNOSTICS pendentes = ROW_COUNT;
    RETURN sessao + pendentes;
END $$;

-- Forgets what the session collected.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM pg_temp.inconsistencia_sessao;
END $$;

-- ZERA_INCONSISTENCIA and the emptying of the recorded inconsistencies, in one call.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_limpa() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM pg_temp.inconsistencia_sessao;
    DELETE FROM korva_fis.inconsistencia_contabilizacao;
END $$;

-- --- Rights ------------------------------------------------------------------------------------------

-- Users of the module are members of korva_usuarios (GRANT korva_usuarios TO <login>).
DO $$
BEGIN
    CREATE ROLE korva_usuarios NOLOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL;
END $$;
GRANT USAGE ON SCHEMA korva, korva_fis, korva_ger TO korva_usuarios;
GRANT SELECT ON korva.dual TO korva_usuarios;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA korva_fis, korva_ger TO korva_usuarios;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA korva, korva_fis TO korva_usuarios;
