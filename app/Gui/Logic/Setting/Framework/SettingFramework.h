// The settings framework: what every settings controller shares.
//
// Each settings area has a controller singleton that the screens call and,
// for most areas, a model behind it that reads and writes the configuration
// store key by key (nothing is kept in memory: every getter reads the store
// again). Controllers are plain classes; their pattern members come from the
// macros below:
//   GetInstance()      creates the controller on first use, stores it in its
//                      static member, then runs MyInit()
//   ReleaseInstance()  MyFinal(), delete, static member cleared
//   MyInit()           creates the model when there is none; true when one exists
//   MyFinal()          deletes the model
//   GetTitleByClickAction / GetPageMenuListByClickAction  the page operations
// Getters return false for a null record or without a model; setters do
// nothing without a model. Main thread only; creation is not guarded.
#pragma once

#include <string>

#include "Setting/Framework/MenuItemListData.h"
#include "qel/xmlnode.h"
#include "_chBaseClass.h"

namespace NS_SETTING {

// A switch value read from the store: 0 for 0, 1 for 1, 2 for anything else.
// A switch is on only when this gives 1.
int StrictCheck(int value);

// The title of the page a click action opens: "" for an empty action or
// while there is no menu controller.
std::string GetTitleByClickAction(const std::string& clickAction);

// The menu of the page an "OpenPage(...)" click action opens. False for a
// null record, an empty action, an action that does not split into a name
// and an argument or whose name is not exactly "OpenPage", no menu
// controller, or a page without items or click action; the record is
// changed only on success.
bool GetPageMenuListByClickAction(MenuItemListData* data, const std::string& clickAction);

// A node of the platform's XML tree.
typedef QEL_FileHelper::simpTreeNode<QEL_FileHelper::xmlBaseNode> xmlNode;
// The first element among the siblings that follow the node; null for a null
// node or when none follows.
xmlNode* xmlGetNextElement(xmlNode* node);

}  // namespace NS_SETTING

// The page operations of every controller.
#define NS_SETTING_PAGE_OPERATIONS                                                                 \
    std::string GetTitleByClickAction(const std::string& clickAction) const                        \
    {                                                                                              \
        return clickAction.empty() ? std::string() : NS_SETTING::GetTitleByClickAction(clickAction); \
    }                                                                                              \
    bool GetPageMenuListByClickAction(MenuItemListData* data, const std::string& clickAction) const \
    {                                                                                              \
        if (data == nullptr || clickAction.empty()) {                                              \
            return false;                                                                          \
        }                                                                                          \
        return NS_SETTING::GetPageMenuListByClickAction(data, clickAction);                        \
    }

// The pattern members of a controller with a model. `instance` names the
// static member holding the controller (defined once in its source file).
// The model pointer is m_pModel.
#define NS_SETTING_MODEL_CONTROLLER(Controller, Model, instance) \
    NS_SETTING_MODEL_CONTROLLER_IMPL(Controller, Model, instance, (void)0, (void)0)

// The same for a controller that handles messages: MyInit() also runs the
// controller's RegisterHandlers() and MyFinal() its UnregisterHandlers()
// (both declared by the controller).
#define NS_SETTING_MODEL_CONTROLLER_WITH_HANDLERS(Controller, Model, instance) \
    NS_SETTING_MODEL_CONTROLLER_IMPL(Controller, Model, instance, RegisterHandlers(), UnregisterHandlers())

#define NS_SETTING_MODEL_CONTROLLER_IMPL(Controller, Model, instance, onInit, onFinal) \
public:                                                                            \
    static Controller* GetInstance()                                               \
    {                                                                              \
        if (instance == nullptr) {                                                 \
            instance = new Controller();                                           \
            instance->MyInit();                                                    \
        }                                                                          \
        return instance;                                                           \
    }                                                                              \
    static void ReleaseInstance()                                                  \
    {                                                                              \
        if (instance != nullptr) {                                                 \
            instance->MyFinal();                                                   \
            delete instance;                                                       \
            instance = nullptr;                                                    \
        }                                                                          \
    }                                                                              \
    bool MyInit()                                                                  \
    {                                                                              \
        if (m_pModel == nullptr) {                                                 \
            m_pModel = new Model();                                                \
        }                                                                          \
        onInit;                                                                    \
        return m_pModel != nullptr;                                                \
    }                                                                              \
    bool MyFinal()                                                                 \
    {                                                                              \
        onFinal;                                                                   \
        delete m_pModel;                                                           \
        m_pModel = nullptr;                                                        \
        return true;                                                               \
    }                                                                              \
    NS_SETTING_PAGE_OPERATIONS                                                     \
    Controller(const Controller&) = delete;                                        \
    Controller& operator=(const Controller&) = delete;                             \
                                                                                   \
private:                                                                           \
    Controller() : m_pModel(nullptr) {}                                            \
    ~Controller() { MyFinal(); }                                                   \
    Model* m_pModel;                                                               \
    static Controller* instance;                                                   \
                                                                                   \
public:

// The pattern members of a controller without a model: created with new on
// first use (no MyInit), deleted by ReleaseInstance.
#define NS_SETTING_PLAIN_CONTROLLER(Controller, instance) \
public:                                                   \
    static Controller* GetInstance()                      \
    {                                                     \
        if (instance == nullptr) {                        \
            instance = new Controller();                  \
        }                                                 \
        return instance;                                  \
    }                                                     \
    static void ReleaseInstance()                         \
    {                                                     \
        delete instance;                                  \
        instance = nullptr;                               \
    }                                                     \
    NS_SETTING_PAGE_OPERATIONS                            \
    Controller(const Controller&) = delete;               \
    Controller& operator=(const Controller&) = delete;    \
                                                          \
private:                                                  \
    Controller() = default;                               \
    ~Controller() = default;                              \
    static Controller* instance;                          \
                                                          \
public:
