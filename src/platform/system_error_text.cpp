/*
 * Turns an errno value into a Chinese sentence for the user, with a hint where one helps. Codes
 * with the same cause, such as EACCES and EPERM or EMFILE and ENFILE, share one text, and any
 * other number gets a generic text with the number appended.
 */
#include "platform/system_error_text.h"

#include <cerrno>

std::string SystemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return "磁盘已满，请腾出空间后再试";
#ifdef EDQUOT
    case EDQUOT:
        return "超出磁盘配额，请腾出空间后再试";
#endif
    case EFBIG:
        return "文件超出系统允许的大小";
    case EACCES:
    case EPERM:
        return "没有权限，请检查文件或文件夹的权限";
    case EROFS:
        return "所在磁盘是只读的，请换一个位置";
    case ENOENT:
        return "文件或文件夹不存在";
    case ENOTDIR:
        return "路径中有一项不是文件夹";
    case EISDIR:
        return "这是一个文件夹，不是文件";
    case EEXIST:
        return "同名的文件已经存在";
    case ENAMETOOLONG:
        return "文件名太长";
    case ELOOP:
        return "路径中的链接太多或成环";
    case EMFILE:
    case ENFILE:
        return "打开的文件太多，请关闭一些程序后再试";
    case EBUSY:
    case ETXTBSY:
        return "文件正被占用";
    case EIO:
        return "磁盘读写出错";
    case ENOMEM:
        return "内存不足";
    case EINVAL:
        return "参数无效";
    case ENXIO:
    case ENODEV:
        return "设备不存在或未连接";
    case EAGAIN:
        return "资源暂时不可用，请稍后再试";
    case EINTR:
        return "操作被中断";
    default:
        return "系统错误 " + std::to_string(errorNumber);
    }
}
