#pragma once

#include "reports/legal/DreLegal.h"

#include <QDialog>

#include <functional>

class QTableWidget;

/// The accounts a line of "DRE – Forma da Lei" sums, with both years' movement and their total;
/// a double click on an account (or "Razão da Conta") opens its drill-down through `razao`.
class TF_DreContasLinha : public QDialog
{
    Q_OBJECT
public:
    TF_DreContasLinha(const DreLegalResult &result, const QString &chave,
                      std::function<void(const QString &classificacao)> razao, QWidget *parent = nullptr);

    /// Opens the list modally for the line keyed `chave` (its code, or the red line's key).
    static void mostra(const DreLegalResult &result, const QString &chave,
                       std::function<void(const QString &)> razao, QWidget *parent);

    QTableWidget *grid = nullptr;

private:
    std::function<void(const QString &)> m_razao;
};
