select korva.pkg_korva_get_empresa() EMPRESA
