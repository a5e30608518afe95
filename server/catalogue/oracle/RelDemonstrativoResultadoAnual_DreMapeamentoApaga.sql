-- Unmaps one account (the save writes its new row after this).
DELETE FROM KORVA_FIS.DRE_MAPEAMENTO
 WHERE CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL
