#pragma once
// The voltage sources' dialogs: a single cell (TForm5, shared by the 1.5 V,
// 9 V, primary and storage cells, whose caption and voltage label the
// properties command sets), a battery pack (TForm6) and the adjustable
// supply "超级电源" (TForm7). None refuses an OK of its own; a zero
// internal resistance comes back as 1e-12 ohm.
#include "circuit/dialogs/dialog_engine.h"

namespace circuit {

// TForm5: Label1 the cell's voltage, Edit1 its internal resistance.
class CellDialog : public PropertyDialog {
 public:
  CellDialog();
  // The caption and the voltage label of the cell type shown.
  void SetCellType(const std::string& form_caption, const std::string& voltage_label);

  float internalResistance = 0.2f;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm6: Edit1 the internal resistance of one cell, Edit2 the number of cells.
class PackDialog : public PropertyDialog {
 public:
  PackDialog();
  void SetCellType(const std::string& form_caption, const std::string& voltage_label);

  float internalResistance = 0.8f;  // of the whole pack
  float emf = 6.0f;                 // of the whole pack
  float cellVoltage = 1.5f;         // of one cell; set by the command

 protected:
  void Show() override;
  bool Confirm() override;

 private:
  bool negative_ = false;
};

// TForm7: Edit1 the source voltage, Edit2 the internal resistance.
class SupplyDialog : public PropertyDialog {
 public:
  SupplyDialog();

  float emf = 20.0f;
  float internalResistance = 0.2f;

 protected:
  void Show() override;
  bool Confirm() override;

 private:
  bool negative_ = false;
};

}  // namespace circuit
