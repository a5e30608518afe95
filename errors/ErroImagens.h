#pragma once

#include <QImage>

/// The error dialog's background, 479 by 209: a blue frame, a blue band over the left third
/// carrying the product's logotype, white elsewhere.
QImage imagemFundoErro();
/// The error dialog's sign, 48 by 49: a white exclamation mark on a dark blue disc, transparent around.
QImage imagemExclamacao();
