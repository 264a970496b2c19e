#pragma once
// A small experiment for the element dialogs: two balls and helpers that
// place an element as its creator would, then drive its dialog headless
// through the scripted interaction object.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/model/model.h"
#include "platform/sys/interaction.h"

namespace mech {

using Edits = std::vector<std::pair<std::string, std::string>>;

class ElementDialogTest : public ::testing::Test {
 protected:
  ElementDialogTest() : scoped_(&ui_) { Fresh(); }

  // A blank experiment with the two balls; no messages seen yet.
  void Fresh() {
    model_ = NewModel();
    AddBall(0, "球1", 1.0, 0, 0);
    AddBall(1, "球2", 2.0, 3, 0);
    ui_.messages.clear();
    ui_.answers.clear();
  }

  void AddBall(int i, const std::string& name, double m0, double x0, double y0) {
    S_OBJ& o = model_->objects[i];
    o.kind = kBall;
    o.name = name;
    o.m0 = m0;
    o.x0 = x0;
    o.y0 = y0;
  }

  // Puts an element into `slot` with its values, name and attribute record
  // (appended last, as the creator does).
  void Place(int kind, int slot, const std::string& name, std::vector<double> values) {
    if (kind == kNail || kind == kPulley) {
      double& x = kind == kNail ? model_->nails[slot].x : model_->pulleys[slot].x;
      double& y = kind == kNail ? model_->nails[slot].y : model_->pulleys[slot].y;
      x = values.at(0);
      y = values.at(1);
      (kind == kNail ? model_->nails[slot].name : model_->pulleys[slot].name) = name;
    } else {
      ElementTableBase& t = *model_->ElementTableOf(kind);
      for (int i = 0; i < t.DoubleCount() && i < static_cast<int>(values.size()); ++i) t.Value(slot, i) = values[i];
      t.Name(slot) = name;
    }
    model_->registry.Add(DefaultAttributes(kind, name));
  }

  std::vector<double> Values(int kind, int slot) const {
    const ElementTableBase& t = *model_->ElementTableOf(kind);
    std::vector<double> v;
    for (int i = 0; i < t.DoubleCount(); ++i) v.push_back(t.Value(slot, i));
    return v;
  }

  const SUB_STRUCT& Attributes(const std::string& name) const {
    const int i = model_->FindObjectByName(name);
    EXPECT_GE(i, 0) << name;
    return model_->registry[i < 0 ? 0 : i];
  }

  // A loaded dialog; `answers` answer its questions (true 是).
  std::unique_ptr<ElementDialog> Open(int kind, int slot, bool is_new, std::deque<bool> answers = {}) {
    for (bool a : answers) ui_.answers.push_back(a ? sys::kYes : sys::kNo);
    auto d = std::make_unique<ElementDialog>(*model_, kind, slot, is_new);
    d->FormShow();
    d->FormActivate();
    return d;
  }

  // Opens, types the edits (and a name unless null), presses 确定.
  std::unique_ptr<ElementDialog> Confirm(int kind, int slot, bool is_new, const Edits& edits,
                                         const char* name = nullptr, std::deque<bool> answers = {}) {
    auto d = Open(kind, slot, is_new, std::move(answers));
    for (const auto& [id, t] : edits) d->text[id] = t;
    if (name) d->name = name;
    d->tab = 2;  // the user was elsewhere: a refusal brings the first tab back
    d->Confirm();
    return d;
  }

  // One row of a dialog's case table: what the user does and what follows.
  struct Case {
    const char* what;
    bool is_new;
    Edits edits;
    const char* name = nullptr;  // typed into the name edit; nullptr keeps it
    std::deque<bool> answers = {};
    int key = -1;                 // the last message's key; -1 no message at all
    const char* text = nullptr;   // its text, when given
    const char* focus = nullptr;  // where a refusal leaves the focus
    std::vector<double> stored = {};  // the record after a stored 确定; empty: refused
  };

  // Runs each case on a fresh experiment holding `values` in slot 0.
  void RunCases(int kind, const char* element_name, const std::vector<double>& values,
                const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Fresh();
      Place(kind, 0, element_name, values);
      auto d = Confirm(kind, 0, c.is_new, c.edits, c.name, c.answers);
      if (c.key == -1) {
        EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
      } else {
        ASSERT_FALSE(ui_.messages.empty());
        EXPECT_EQ(d->last_message.key, c.key);
        EXPECT_EQ(ui_.messages.back().text, d->last_message.text);
        if (c.text) {
          EXPECT_EQ(d->last_message.text, c.text);
        }
      }
      if (c.stored.empty()) {
        EXPECT_FALSE(d->confirmed);
        EXPECT_EQ(d->tab, 0);
        if (c.focus) {
          EXPECT_EQ(d->focus, c.focus);
        }
        if (kind != kNail && kind != kPulley) {
          EXPECT_EQ(Values(kind, 0), values) << "a refused 确定 stores nothing";
          EXPECT_EQ(model_->ElementTableOf(kind)->Name(0), c.is_new ? "" : element_name);
        }
      } else {
        EXPECT_TRUE(d->confirmed);
        if (kind != kNail && kind != kPulley) {
          const std::vector<double> got = Values(kind, 0);
          ASSERT_EQ(got.size(), c.stored.size());
          for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.stored[i]) << "value " << i;
        }
      }
    }
  }

  std::unique_ptr<Model> model_;
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_;
};

}  // namespace mech
