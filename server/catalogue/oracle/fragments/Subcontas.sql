-- The roll-up: the accounts F summed into the account C are C itself and the classifications that
-- begin with C followed by "." (a sibling "3.10" is not under "3.1"). A join clause after FROM ... C.
    JOIN KORVA_FIS.CONTA_CONTABIL F
      ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
     AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '%'
     AND (F.CLASSIFICACAO = C.CLASSIFICACAO
          OR SUBSTR(F.CLASSIFICACAO, 1, LENGTH(C.CLASSIFICACAO) + 1) = C.CLASSIFICACAO || '.')
