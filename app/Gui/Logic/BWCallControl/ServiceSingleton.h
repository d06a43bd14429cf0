// The process-wide manager of a call service: made on first use, destroyed at
// process exit (or by the tests' reset, bwcallcontrol_testing.h).
#pragma once

#include <cstdlib>

template <class T>
class CServiceSingleton {
public:
    static T* GetInstance()
    {
        if (s_pInstance == nullptr) {
            s_pInstance = new T();
            static const bool registered = (atexit(&CServiceSingleton::DestroyInstance), true);
            (void)registered;
        }
        return s_pInstance;
    }
    static void DestroyInstance()
    {
        delete s_pInstance;
        s_pInstance = nullptr;
    }

protected:
    CServiceSingleton() = default;
    ~CServiceSingleton() = default;

private:
    static T* s_pInstance;
};

template <class T>
T* CServiceSingleton<T>::s_pInstance = nullptr;
