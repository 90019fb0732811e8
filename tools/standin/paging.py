"""Shared by the route modules: the platform's page object, and sample data whose addresses
point back at this server ("{base}" in the data files)."""
import json


def with_base(req, data):
    """data with every "{base}" replaced by this server's address as the client reached it."""
    base = "http://" + (req.header("Host") or "127.0.0.1")
    return json.loads(json.dumps(data, ensure_ascii=False).replace("{base}", base))


def page_info(items, page_size, page_num, navigate=8):
    """(rows of the page, the page object with the rows as its "list")."""
    size = max(1, int(page_size or 20))
    num = max(1, int(page_num or 1))
    pages = max(1, (len(items) + size - 1) // size)
    rows = items[(num - 1) * size:num * size]
    first = list(range(max(1, num - navigate // 2), pages + 1))[:navigate]
    return rows, {
        "pageNum": num, "pageSize": size, "size": len(rows), "total": len(items), "pages": pages,
        "startRow": (num - 1) * size + 1 if rows else 0, "endRow": (num - 1) * size + len(rows),
        "isFirstPage": num == 1, "isLastPage": num >= pages, "hasPreviousPage": num > 1,
        "hasNextPage": num < pages, "navigatePages": navigate, "navigatepageNums": first, "list": rows,
    }


def listing(params, items):
    """listInfo alone, or with pageInfo when the request asked for pages (resultType 0)."""
    if params.get("resultType") != 0:
        return {"listInfo": items}
    rows, page = page_info(items, params.get("numPerPage"), params.get("pageNum"))
    return {"listInfo": rows, "pageInfo": page}
