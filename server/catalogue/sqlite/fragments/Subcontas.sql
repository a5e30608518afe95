-- The roll-up: the accounts F summed into the account C are C itself and the classifications that
-- begin with C followed by "." (a sibling "3.10" is not under "3.1"), read as the byte range from C
-- up to C followed by a slash of the (CODIGO_EMPRESA, CLASSIFICACAO) index. A join clause after FROM ... C.
    JOIN KORVA_FIS.CONTA_CONTABIL F
      ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
     AND F.CLASSIFICACAO >= C.CLASSIFICACAO
     AND F.CLASSIFICACAO < C.CLASSIFICACAO || '/'
     AND (F.CLASSIFICACAO = C.CLASSIFICACAO
          OR substr(F.CLASSIFICACAO, length(C.CLASSIFICACAO) + 1, 1) = '.')
