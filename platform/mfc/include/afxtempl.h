/* Collection templates: CList, CArray, CMap, with their documented
 * members. The non-template collections of afxcoll.h are built on them. */
#ifndef TP_AFXTEMPL_H
#define TP_AFXTEMPL_H

#include "afx.h"
#include <new>
#include <vector>

/* Stores values in linked nodes, in a std::vector or in hashed chains behind one calling style:
   TYPE is what is stored, ARG_TYPE is what callers pass, so a CString collection can take an
   LPCTSTR. CList::Find and the map's key search go through CompareElements, and the map places its
   keys through HashKey; specializing those two adapts the containers to a new type. A POSITION is
   a node's address cast to an opaque type, so it stays usable until that node is removed. Elements
   that are pointers are not deleted by the containers. */
TP_BEGIN_EXPORTS

template<class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    /* Compares a stored value with a passed one, so the two types need an operator== between them.
       For CString against LPCTSTR that is a comparison of text; for plain pointers it is one of
       addresses. */
    return *pElement1 == *pElement2;
}

/* The general hash works for keys that can be cast to an integer, such as pointers and numbers.
   Dropping the low four bits suits aligned addresses, where they hardly differ, but it puts 16
   neighbouring small numbers in one chain: 0x10 to 0x1F all hash to 1. A key of class type needs
   its own specialization. */
template<class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    return (UINT)(((DWORD_PTR)key) >> 4);
}

/* Without this specialization the general form would hash the address, and two equal strings in
   different buffers would land in different buckets. */
template<>
inline UINT HashKey<LPCTSTR>(LPCTSTR key)
{
    /* Each step multiplies by 33, as (h << 5) + h, and adds the next byte. "AB" gives 65, then 65
       * 33 + 66 = 2211, which is bucket 1 of 17. The BYTE cast keeps characters above 0x7F from
       being added as negative numbers. NULL and an empty string both give 0, and overflow simply
       wraps. */
    UINT nHash = 0;
    if (key != NULL)
        while (*key)
            nHash = (nHash << 5) + nHash + (BYTE)*key++;
    return nHash;
}

/* A doubly linked list. A POSITION is a node; NULL ends an iteration.
 * RemoveHead/RemoveTail of an empty list answer a default value. The block
 * size is accepted for compatibility; nodes are allocated one by one. */
template<class TYPE, class ARG_TYPE>
class CList : public CObject {
protected:
    /* Filled by brace initialization in declaration order, so the data member has to stay behind
       the two links. */
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(int nBlockSize = 10)
        : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_nBlockSize(nBlockSize) {}
    ~CList() { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    /* GetHead and GetTail do not test for an empty list; the caller checks IsEmpty first. The
       non-const forms return a reference into the node, which ends with the node. */
    TYPE& GetHead() { return m_pNodeHead->data; }
    TYPE GetHead() const { return m_pNodeHead->data; }
    TYPE& GetTail() { return m_pNodeTail->data; }
    TYPE GetTail() const { return m_pNodeTail->data; }

    TYPE RemoveHead()
    {
        if (m_pNodeHead == NULL)
            return TYPE();
        CNode* pOld = m_pNodeHead;
        /* The value is copied out before Unlink, because Unlink deletes the node that holds it. */
        TYPE value = pOld->data;
        Unlink(pOld);
        return value;
    }
    TYPE RemoveTail()
    {
        if (m_pNodeTail == NULL)
            return TYPE();
        CNode* pOld = m_pNodeTail;
        TYPE value = pOld->data;
        Unlink(pOld);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore((POSITION)m_pNodeHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter((POSITION)m_pNodeTail, newElement); }
    void AddHead(CList* pNewList)
    {
        /* Walks the other list from its tail so that its order survives: putting [1, 2] in front
           of [3] adds 2, then 1, and gives [1, 2, 3]. */
        POSITION pos = pNewList->GetTailPosition();
        while (pos != NULL)
            AddHead(pNewList->GetPrev(pos));
    }
    void AddTail(CList* pNewList)
    {
        POSITION pos = pNewList->GetHeadPosition();
        while (pos != NULL)
            AddTail(pNewList->GetNext(pos));
    }

    void RemoveAll()
    {
        CNode* pNode = m_pNodeHead;
        while (pNode != NULL) {
            /* The link is read before the delete, since the node's memory is gone afterwards. */
            CNode* pNext = pNode->pNext;
            delete pNode;
            pNode = pNext;
        }
        m_pNodeHead = m_pNodeTail = NULL;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }

    /* Returns the element at rPosition and then leaves rPosition at the following node, NULL after
       the tail. The position passed in must not be NULL, so a loop tests it before each call. */
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* pNode = (CNode*)rPosition;
        rPosition = (POSITION)pNode->pNext;
        return pNode->data;
    }
    TYPE GetNext(POSITION& rPosition) const
    {
        CNode* pNode = (CNode*)rPosition;
        rPosition = (POSITION)pNode->pNext;
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = (CNode*)rPosition;
        rPosition = (POSITION)pNode->pPrev;
        return pNode->data;
    }
    TYPE GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = (CNode*)rPosition;
        rPosition = (POSITION)pNode->pPrev;
        return pNode->data;
    }

    TYPE& GetAt(POSITION position) { return ((CNode*)position)->data; }
    TYPE GetAt(POSITION position) const { return ((CNode*)position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ((CNode*)pos)->data = newElement; }
    /* Deletes the node, so the position is dead afterwards. To remove while iterating, keep a copy
       of the position, step on with GetNext, then remove the copy. */
    void RemoveAt(POSITION position) { Unlink((CNode*)position); }

    /* Inserting before/after a NULL position inserts at the head/tail. */
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = (CNode*)position;
        if (pOld == NULL)
            pOld = m_pNodeHead;
        CNode* pNew = new CNode{NULL, NULL, TYPE(newElement)};
        if (pOld == NULL) {
            m_pNodeHead = m_pNodeTail = pNew;
        } else {
            /* The new node takes over pOld's link before that link is overwritten. Inserting X
               before B in [A, B] sets X's links to A and B, then A's next and B's previous to X;
               without a predecessor X becomes the head. */
            pNew->pPrev = pOld->pPrev;
            pNew->pNext = pOld;
            if (pOld->pPrev != NULL)
                pOld->pPrev->pNext = pNew;
            else
                m_pNodeHead = pNew;
            pOld->pPrev = pNew;
        }
        m_nCount++;
        return (POSITION)pNew;
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = (CNode*)position;
        if (pOld == NULL)
            pOld = m_pNodeTail;
        CNode* pNew = new CNode{NULL, NULL, TYPE(newElement)};
        if (pOld == NULL) {
            m_pNodeHead = m_pNodeTail = pNew;
        } else {
            pNew->pNext = pOld->pNext;
            pNew->pPrev = pOld;
            if (pOld->pNext != NULL)
                pOld->pNext->pPrev = pNew;
            else
                m_pNodeTail = pNew;
            pOld->pNext = pNew;
        }
        m_nCount++;
        return (POSITION)pNew;
    }

    /* The first node after startAfter (from the head when NULL) holding the value. */
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const
    {
        CNode* pNode = (CNode*)startAfter;
        pNode = pNode == NULL ? m_pNodeHead : pNode->pNext;
        for (; pNode != NULL; pNode = pNode->pNext)
            if (CompareElements<TYPE, ARG_TYPE>(&pNode->data, &searchValue))
                return (POSITION)pNode;
        return NULL;
    }
    /* The node at a 0-based index, NULL when out of range. */
    POSITION FindIndex(int nIndex) const
    {
        /* The range test guarantees that the walk below finds a node at every step. Its cost grows
           with the index, so looping over a list by index is far slower than GetNext. */
        if (nIndex < 0 || nIndex >= m_nCount)
            return NULL;
        CNode* pNode = m_pNodeHead;
        while (nIndex--)
            pNode = pNode->pNext;
        return (POSITION)pNode;
    }

protected:
    /* Closes the gap on both sides, moving the head or tail where there is no neighbour, and frees
       the node. Removing the last remaining node sets both ends to NULL. The argument must be a
       node of this list, as nothing checks it. */
    void Unlink(CNode* pOld)
    {
        if (pOld->pPrev != NULL)
            pOld->pPrev->pNext = pOld->pNext;
        else
            m_pNodeHead = pOld->pNext;
        if (pOld->pNext != NULL)
            pOld->pNext->pPrev = pOld->pPrev;
        else
            m_pNodeTail = pOld->pPrev;
        delete pOld;
        m_nCount--;
    }

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int m_nCount;
    int m_nBlockSize;
};

/* A growable array. Indices outside the array are the caller's fault except
 * where a member says otherwise (SetAtGrow grows, RemoveAt clips). */
template<class TYPE, class ARG_TYPE>
class CArray : public CObject {
public:
    CArray() : m_nGrowBy(0) {}
    ~CArray() {}

    int GetSize() const { return (int)m_data.size(); }
    /* -1 for an empty array, so a loop up to and including this bound does not run. */
    int GetUpperBound() const { return (int)m_data.size() - 1; }
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        /* A negative size empties the array. Growing adds value-initialized elements, so numbers
           are 0 and pointers NULL; shrinking destroys the tail. */
        m_data.resize(nNewSize < 0 ? 0 : (size_t)nNewSize);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    TYPE GetAt(int nIndex) const { return m_data[nIndex]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[nIndex] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_data[nIndex]; }
    /* NULL for an empty array, since a vector without elements has no element 0 to point at. The
       pointer is lost as soon as the array grows and moves its storage. */
    const TYPE* GetData() const { return m_data.empty() ? NULL : &m_data[0]; }
    TYPE* GetData() { return m_data.empty() ? NULL : &m_data[0]; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            return;
        /* Writing index 5 of a 2-element array resizes it to 6 and leaves elements 2 to 4 at their
           default value. */
        if ((size_t)nIndex >= m_data.size())
            m_data.resize(nIndex + 1);
        m_data[nIndex] = newElement;
    }
    int Add(ARG_TYPE newElement)
    {
        m_data.push_back(TYPE(newElement));
        return (int)m_data.size() - 1;
    }
    int Append(const CArray& src)
    {
        int nOldSize = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        /* The old size is also the index of the first appended element. */
        return nOldSize;
    }
    void Copy(const CArray& src) { m_data = src.m_data; }

    TYPE operator[](int nIndex) const { return m_data[nIndex]; }
    TYPE& operator[](int nIndex) { return m_data[nIndex]; }

    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0)
            return;
        /* The value is copied first: if ARG_TYPE is a reference, the argument may be an element of
           this array, and the resize or insert could move it. */
        TYPE value(newElement);
        /* An index past the end fills the gap with default elements: index 5 in a 2-element array
           resizes to 5, then inserts, for a size of 6 with one new element. */
        if ((size_t)nIndex >= m_data.size())
            m_data.resize(nIndex);
        m_data.insert(m_data.begin() + nIndex, (size_t)nCount, value);
    }
    void InsertAt(int nStartIndex, CArray* pNewArray)
    {
        if (nStartIndex < 0 || pNewArray == NULL)
            return;
        /* The source is copied because it may be this same array, whose iterators would not
           survive the resize or insert. */
        std::vector<TYPE> copy = pNewArray->m_data;
        if ((size_t)nStartIndex >= m_data.size())
            m_data.resize(nStartIndex);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0 || (size_t)nIndex >= m_data.size())
            return;
        /* Adding as size_t keeps a huge count from overflowing int. In a 5-element array,
           RemoveAt(3, 10) computes 13, is cut back to 5 and removes elements 3 and 4. */
        size_t nEnd = (size_t)nIndex + (size_t)nCount;
        if (nEnd > m_data.size())
            nEnd = m_data.size();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nEnd);
    }

protected:
    std::vector<TYPE> m_data;
    int m_nGrowBy;
};

/* A hash map. Iteration order is by bucket, as in MFC; the default table
 * has 17 buckets. InitHashTable on a filled map rehashes its entries. */
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
    /* One entry of a bucket's chain. The full hash is kept, not the bucket number, so that a
       rehash or an iteration can work out the bucket for the current table size without hashing
       the key again. */
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(int nBlockSize = 10)
        : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0), m_nBlockSize(nBlockSize) {}
    ~CMap() { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHash;
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (pAssoc == NULL)
            return FALSE;
        /* rValue is written on success alone; after FALSE it still holds what the caller put
           there. */
        rValue = pAssoc->value;
        return TRUE;
    }

    /* Inserts the key with a default value when it is absent, so reading through [] can grow the
       map. Use Lookup to test for a key. The reference stays good until that entry is removed,
       because a rehash relinks entries without moving them. */
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHash;
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (pAssoc == NULL) {
            /* The table is made at the first insertion, and has to exist before the new entry is
               linked into a bucket. */
            if (m_pHashTable == NULL)
                InitHashTable(m_nHashTableSize);
            pAssoc = new CAssoc{NULL, nHash, KEY(key), VALUE()};
            UINT nBucket = nHash % m_nHashTableSize;
            pAssoc->pNext = m_pHashTable[nBucket];
            m_pHashTable[nBucket] = pAssoc;
            m_nCount++;
        }
        return pAssoc->value;
    }

    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_pHashTable == NULL)
            return FALSE;
        UINT nHash = HashKey<ARG_KEY>(key);
        /* ppAssocPrev points at the link that leads to the current entry, either the bucket slot
           or the previous entry's pNext. Unlinking is then the same assignment in both cases. */
        CAssoc** ppAssocPrev = &m_pHashTable[nHash % m_nHashTableSize];
        for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != NULL; pAssoc = pAssoc->pNext) {
            if (CompareElements<KEY, ARG_KEY>(&pAssoc->key, &key)) {
                *ppAssocPrev = pAssoc->pNext;
                delete pAssoc;
                m_nCount--;
                return TRUE;
            }
            ppAssocPrev = &pAssoc->pNext;
        }
        return FALSE;
    }

    void RemoveAll()
    {
        if (m_pHashTable != NULL) {
            for (UINT i = 0; i < m_nHashTableSize; i++) {
                CAssoc* pAssoc = m_pHashTable[i];
                while (pAssoc != NULL) {
                    CAssoc* pNext = pAssoc->pNext;
                    delete pAssoc;
                    pAssoc = pNext;
                }
            }
            delete[] m_pHashTable;
            /* The bucket count is kept, so the next insertion builds a table of the same size. */
            m_pHashTable = NULL;
        }
        m_nCount = 0;
    }

    POSITION GetStartPosition() const
    {
        if (m_nCount == 0 || m_pHashTable == NULL)
            return NULL;
        for (UINT i = 0; i < m_nHashTableSize; i++)
            if (m_pHashTable[i] != NULL)
                return (POSITION)m_pHashTable[i];
        return NULL;
    }

    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* pAssoc = (CAssoc*)rNextPosition;
        rKey = pAssoc->key;
        rValue = pAssoc->value;
        /* The next position is settled before returning, so the entry just delivered may be
           removed without upsetting the loop. When its chain ends, the search goes on with the
           following bucket. */
        CAssoc* pNext = pAssoc->pNext;
        if (pNext == NULL) {
            for (UINT i = pAssoc->nHashValue % m_nHashTableSize + 1; i < m_nHashTableSize; i++) {
                if (m_pHashTable[i] != NULL) {
                    pNext = m_pHashTable[i];
                    break;
                }
            }
        }
        rNextPosition = (POSITION)pNext;
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }

    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        if (nHashSize == 0)
            nHashSize = 17;
        CAssoc** pOld = m_pHashTable;
        UINT nOldSize = m_nHashTableSize;
        m_nHashTableSize = nHashSize;
        m_pHashTable = NULL;
        /* With bAllocNow FALSE and no table yet, just the size is recorded. An existing table
           forces the allocation, as its entries need somewhere to go. */
        if (bAllocNow || pOld != NULL) {
            m_pHashTable = new CAssoc*[nHashSize];
            for (UINT i = 0; i < nHashSize; i++)
                m_pHashTable[i] = NULL;
        }
        if (pOld != NULL) {
            for (UINT i = 0; i < nOldSize; i++) {
                CAssoc* pAssoc = pOld[i];
                while (pAssoc != NULL) {
                    CAssoc* pNext = pAssoc->pNext;
                    /* An entry with hash 20 moves from bucket 3 of 17 to bucket 6 of 7. Entries
                       are relinked at the front of their chain, so the iteration order can change
                       and loops in progress should not span this call. */
                    UINT nBucket = pAssoc->nHashValue % m_nHashTableSize;
                    pAssoc->pNext = m_pHashTable[nBucket];
                    m_pHashTable[nBucket] = pAssoc;
                    pAssoc = pNext;
                }
            }
            delete[] pOld;
        }
    }

protected:
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const
    {
        /* The hash is delivered even when there is no table or no match, because operator[] uses
           it to build the new entry. */
        nHash = HashKey<ARG_KEY>(key);
        if (m_pHashTable == NULL)
            return NULL;
        for (CAssoc* pAssoc = m_pHashTable[nHash % m_nHashTableSize]; pAssoc != NULL; pAssoc = pAssoc->pNext)
            if (CompareElements<KEY, ARG_KEY>(&pAssoc->key, &key))
                return pAssoc;
        return NULL;
    }

    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    int m_nCount;
    int m_nBlockSize;
};

TP_END_EXPORTS

#endif /* TP_AFXTEMPL_H */
