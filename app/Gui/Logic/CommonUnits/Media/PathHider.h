// Converter between real media paths and their shown form.
#pragma once

#include <map>
#include <set>
#include <string>

namespace NS_CU {

class CPathHider {
public:
    static CPathHider* GetInstance();
    static void ReleaseInstance();

    // Real path to shown form, and back (see CommonUnits_Real2Hide and
    // CommonUnits_Hide2Real); the path is rewritten in place, a copy returned.
    std::string ToHide(std::string& path, int kind);
    std::string ToReal(std::string& path, int kind);

private:
    CPathHider() = default;
    ~CPathHider() = default;
    CPathHider(const CPathHider&) = delete;
    CPathHider& operator=(const CPathHider&) = delete;

    int MyInit();
    int MyFinal();

    // "Resource:__3" -> "/phone/resource/sysdata/sound/"
    std::map<std::string, std::string> m_mapHideToReal;
    // "/phone/resource/sysdata/sound/__3" -> "Resource:"
    std::map<std::string, std::string> m_mapRealToHide;
    std::set<std::string> m_setPrefix;

    static CPathHider* m_pInst;
};

}  // namespace NS_CU
