SELECT korva.pkg_korva_set_empresa(:empresa)
