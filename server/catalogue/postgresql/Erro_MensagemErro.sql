select korva.pkg_erro_mensagem_erro(:1) mensagem
