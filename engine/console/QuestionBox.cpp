/*
 * Builds a question box: a fixed-size frame under "root_wnd" with a word-wrapped text and one push
 * button for each given layout, and asks one question at a time in it. Ask stores one answer per
 * button, shows the frame and sets its title and text; a click runs OnButton, which closes the box
 * and then calls the clicked button's answer. m_dwOpen is set from Ask until Close and makes every
 * Ask in between return at once. OnButton is static and reaches its box through the frame's user
 * data, so the box must stay alive while its frame can be clicked.
 */
#include "console/RelativeMetrics.h"
#include "console/QuestionBox.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/FrameWindow.h>
#include <CEGUI/widgets/PushButton.h>

#include "console/GuiText.h"
#include "console/ToolWindows.h"
#include "console/WindowRegistry.h"
#include "core/CopyName.h"
#include "core/EngineLog.h"

namespace {

// Source tag of every log line this box writes.
const char kSource[] = "messagebox";

}  // namespace

CQuestionBox::CQuestionBox(const char* name, const std::vector<Button>& buttons,
                           CWindowRegistry& windows, CEngineLog* log)
    : m_name(name), m_windows(windows), m_pLog(log) {
  // If building fails, the frame is destroyed when it was made, so no half-built tree stays under
  // the root; the exception is raised again so the caller knows the box does not exist.
  try {
    Build(buttons);
  } catch (const CEGUI::Exception& exception) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "CEGUI Exception: %s\n",
          exception.getMessage().c_str());
    if (m_pFrame) CEGUI::WindowManager::getSingleton().destroyWindow(m_pFrame);
    throw;
  }
}

// The frame is looked up by name, so it is destroyed only while the registry still holds that
// name.
CQuestionBox::~CQuestionBox() {
  if (m_windows.Contains(m_name.c_str()))
    CEGUI::WindowManager::getSingleton().destroyWindow(m_windows.Find(m_name.c_str()));
}

void CQuestionBox::Build(const std::vector<Button>& buttons) {
  // Size, minimum and maximum are equal, so the box cannot be resized.
  auto* frame = static_cast<CEGUI::FrameWindow*>(
      m_windows.Create("TaharezLook/FrameWindow", m_name.c_str(), m_windows.Find("root_wnd")));
  m_pFrame = frame;
  frame->setPosition(Relative(0.35f, 0.4f));
  frame->setSize(RelativeSize(0.3f, 0.2f));
  frame->setMinSize(RelativeSize(0.3f, 0.2f));
  frame->setMaxSize(RelativeSize(0.3f, 0.2f));
  frame->setText("");
  frame->setCloseButtonEnabled(false);
  // OnButton is static: it finds this box through the clicked button's parent, the frame.
  frame->setUserData(this);

  // Ask finds this text window again by the name m_name + "/Text1".
  CEGUI::Window* text =
      m_windows.Create("TaharezLook/StaticText", (m_name + "/Text1").c_str(), frame);
  text->setPosition(Relative(0.025f, 0.025f));
  text->setSize(RelativeSize(0.95f, 0.7f));
  text->setMaxSize(RelativeSize(1.0f, 1.0f));
  text->setText("");
  text->setProperty("HorzFormatting", "WordWrapRightAligned");
  text->setProperty("VertFormatting", "CentreAligned");

  // A button's name is m_name followed directly by its layout's name, with no separator; its index
  // in m_Buttons is its layout's index, which OnButton uses to pick the answer.
  for (const Button& layout : buttons) {
    CEGUI::Window* button =
        m_windows.Create("TaharezLook/Button", (m_name + layout.name).c_str(), frame);
    PlaceButton(button, layout.x, 0.8f, layout.text);
    button->subscribeEvent(CEGUI::PushButton::EventClicked,
                           CEGUI::Event::Subscriber(&CQuestionBox::OnButton));
    m_Buttons.push_back(button);
  }
  // One empty answer per button, so a click before any Ask only closes the box.
  m_Answers.assign(buttons.size(), Answer{nullptr, nullptr});
  // The same call as Close, so the box starts hidden and closed.
  ShowToolFrame(frame, false, false);
}

void CQuestionBox::Ask(const std::vector<Answer>& answers, const char* title, const char* text) {
  if (m_dwOpen) return;
  // Answers past the button count are dropped; buttons with no answer in this call keep the answer
  // they had before.
  for (size_t i = 0; i < m_Answers.size() && i < answers.size(); ++i) m_Answers[i] = answers[i];
  m_dwOpen = 1;
  CopyName(m_szText, text);
  try {
    ShowToolFrame(m_pFrame, true, true);
    // A null title shows as an empty one.
    m_pFrame->setText(GuiText(title ? title : ""));
    m_windows.Find((m_name + "/Text1").c_str())->setText(GuiText(m_szText));
  } catch (const CEGUI::Exception& exception) {
    // A box left open but perhaps hidden would refuse every later question.
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "CEGUI Exception: %s\n",
          exception.getMessage().c_str());
    Close();
  }
}

void CQuestionBox::Close() {
  m_dwOpen = 0;
  try {
    ShowToolFrame(m_pFrame, false, false);
  } catch (const CEGUI::Exception&) {
  }
}

bool CQuestionBox::OnButton(const CEGUI::EventArgs& args) {
  try {
    CEGUI::Window* button = EventWindow(args);
    // The box is taken from the frame's user data, which Build set to the box.
    auto* box = static_cast<CQuestionBox*>(button->getParent()->getUserData());
    size_t index = 0;
    while (index < box->m_Buttons.size() && box->m_Buttons[index] != button) ++index;
    // A window that is none of this box's buttons is left unhandled.
    if (index == box->m_Buttons.size()) return false;
    // The answer is taken before Close, and the callback runs after it, so the callback may ask a
    // new question in the same box without that Ask being refused or changing the answer in use.
    const Answer answer = box->m_Answers[index];
    box->Close();
    if (answer.callback) answer.callback(answer.data);
    return true;
  } catch (const CEGUI::Exception&) {
    return false;
  }
}
