-- One pre-fill rule of a chart: accounts whose classification begins with PREFIXO take COD_AGL.
INSERT INTO KORVA_FIS.DRE_REGRA_PREENCHIMENTO (CODIGO_EMPRESA, PREFIXO, COD_AGL)
VALUES (:CODIGO_EMPRESA, :PREFIXO, :COD_AGL)
