select PKG_ERRO_MENSAGEM_ERRO(:1) mensagem from DUAL
